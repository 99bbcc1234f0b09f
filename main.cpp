#include "app/startup.h"
#include "platform/framework/runtime.h"

int main(int argc, char** argv) {
  runtime::RuntimeInit(argc, argv);
  runtime::RuntimePerformInitializers();
  startup::Main();
  runtime::RuntimePerformFinalizers();
  return runtime::RuntimeExit();
}
