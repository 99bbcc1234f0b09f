// The framework's runtime: process start and end, the running application
// object, the event loop and the handling of exceptions that nothing caught.
// The runtime alone reads the command line and chooses the display and the
// statistics source.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/framework/options.h"

class Application;
namespace display {
class Display;
}
namespace stats {
class StatisticsSource;
}
namespace loop {
class EventLoop;
}

namespace runtime {

// Process start and end, in the order main calls them.
void RuntimeInit(int argc, char** argv);
void RuntimePerformInitializers();
void RuntimePerformFinalizers();
int RuntimeExit();

// Calls fn(arg) and returns the RuntimeException it raised, or nullptr when
// it raised none. Exceptions of any other kind pass on to the caller.
using ExceptionHelper = std::exception_ptr (*)(void (*fn)(void*), void* arg);
std::exception_ptr CallFunctionWithExceptionHandling(void (*fn)(void*), void* arg);
void RuntimeSetExceptionHelper(ExceptionHelper helper);

void RuntimeInitExternalClasses();
void InitPluginEntrypoints();
void RuntimeRegisterAppObject(std::shared_ptr<Application> app);
std::shared_ptr<Application> GetAppObject();
void RunFrameworkInitialization(void (*late_startup)());
// Raises Open, runs the event loop until the application quits, raises Close.
// When the quit was asked for before (the display could not start), none of it.
void RuntimeRun();
// Default handling of an exception that reached the start-up driver: it is
// reported and the process will exit with status 1 unless Quit chose a code.
void UnhandledException(std::exception_ptr e);

// What the runtime runs on. RuntimeInit builds it from the options; tests
// install their own.
struct Host {
  Options options;
  std::unique_ptr<loop::EventLoop> loop;
  std::unique_ptr<display::Display> display;
  std::unique_ptr<stats::StatisticsSource> source;
};
// Replaces the current host and forgets the application object, the
// exception helper, the quit state and the exit code.
void Install(Host host);
// Drops the host and everything the runtime holds.
void Reset();

// Changes whenever a host is installed or dropped, so that an object can tell
// whether something it registered with the loop still belongs to this loop.
std::uint64_t HostGeneration();

display::Display* CurrentDisplay();
stats::StatisticsSource* CurrentSource();
loop::EventLoop* Loop();
const Options& CurrentOptions();

// Runs handler as the handler of the named event, through the exception
// helper. An uncaught RuntimeException is reported with the event's name and
// the program runs on.
void RaiseEvent(std::string_view event, const std::function<void()>& handler);

// Signals arrive on this descriptor (-1 before the loop runs). A wait that
// keeps the loop from running, such as a modal message box, watches it too
// and calls HandleSignals when it is readable: SIGINT, SIGTERM, SIGHUP and
// SIGQUIT quit (unless the process started with them ignored), SIGWINCH
// and SIGCONT tell the display.
int SignalDescriptor();
void HandleSignals();

// The framework's quit: ends the event loop after the running handler, then
// Close is raised and the process exits with code. Only the first call counts.
void RequestQuit(std::int64_t code);
bool Quitting();

// The class name of an object's type as a person reads it ("MyCocoamenuitem").
std::string ClassNameOf(const std::type_info& type);
// The class name of an exception, without namespaces ("NilObjectException").
std::string ExceptionName(const std::exception_ptr& e);

}  // namespace runtime

// The framework's Quit.
void Quit(std::int64_t code = 0);
