#include "app/startup.h"

#include <exception>
#include <memory>

#include "app/Menu.h"
#include "app/VORELKA.h"
#include "platform/framework/runtime.h"

namespace startup {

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
