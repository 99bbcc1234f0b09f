// The process's way in: the start-up driver and its steps.
#pragma once

namespace startup {

// Installs the exception helper, runs the early start-up, initialises the
// framework and runs the event loop until the application quits. Any
// exception that reaches it goes to the runtime's unhandled-exception
// handling; then it returns.
void Main();
void EarlyStartup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void LateStartup();

}  // namespace startup
