// The process's way in: the start-up driver and its steps.
#pragma once

namespace startup {

// What main does once the runtime is initialised: the initialisers, Main,
// the finalisers; returns the exit status. Whatever Main leaves behind, even
// an exception that the handling of an unhandled one raised itself, the
// finalisers and the exit status follow.
int Process();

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
