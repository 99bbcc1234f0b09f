/*
 * Initialises the runtime with the command line, then returns startup's result as the exit status.
 */
#include "app/startup.h"
#include "platform/framework/runtime.h"

int main(int argc, char** argv) {
  runtime::RuntimeInit(argc, argv);
  return startup::Process();
}
