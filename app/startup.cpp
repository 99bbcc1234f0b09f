#include "app/startup.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "app/Menu.h"
#include "app/VORELKA.h"
#include "platform/framework/runtime.h"

namespace startup {

int Process() {
  runtime::RuntimePerformInitializers();
  try {
    Main();
  } catch (...) {
    // Raised while an unhandled exception was reported, which set the exit
    // status first. Nothing here can say more: say that much, without
    // anything that could fail again.
    std::fputs("vorelka: an exception was raised while another was reported\n", stderr);
  }
  runtime::RuntimePerformFinalizers();
  return runtime::RuntimeExit();
}

void Main() {
  try {
    runtime::RuntimeSetExceptionHelper(runtime::CallFunctionWithExceptionHandling);
    EarlyStartup();
    runtime::RunFrameworkInitialization(LateStartup);
    runtime::RuntimeRun();
  } catch (...) {
    runtime::UnhandledException(std::current_exception());
  }
}

void EarlyStartup() {
  runtime::RuntimeInitExternalClasses();
  runtime::InitPluginEntrypoints();
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
}

void InitFileTypes() {}

void NewAppInstance() {
  auto app = std::make_shared<VORELKA>();
  app->Constructor();
  app->_x_SetVersionData(0, 8, 1, 0, 0, "", "0.8.1", "");
  app->MenuBar(Menu::Implicit());
  runtime::RuntimeRegisterAppObject(std::move(app));
}

void ApplicationAddMenuHandlers() {}

void LateStartup() {}

}  // namespace startup
