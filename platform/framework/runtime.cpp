/*
 * Runs the process from command line to exit code. RuntimeInit parses the options, exits with
 * status 2 on bad ones, and builds a Host of event loop, statistics source and display. Install
 * puts that Host into the one State that every function here reads through S(). RuntimeRun starts
 * the display, installs signal handlers, raises Open, runs the loop and raises Close;
 * RuntimePerformFinalizers then hands the exit code to the display and closes the signal pipe.
 * Signals reach the loop through a pipe read by HandleSignals, and quits go through RequestQuit,
 * which stops the loop.
 */
#include "platform/framework/runtime.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/terminal.h"
#include "platform/display/transcript.h"
#include "platform/framework/Application.h"
#include "platform/framework/Window.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/quoting.h"
#include "platform/stats/amdgpu.h"
#include "platform/stats/replay.h"
#include "platform/stats/source.h"

namespace runtime {

namespace {

// exit_code_set tells a code chosen by Quit from the default, so UnhandledException leaves a
// chosen code alone. generation grows on each Reset, and Install calls Reset.
struct State {
  Host host;
  std::shared_ptr<Application> app;
  ExceptionHelper helper = nullptr;
  bool quitting = false;
  std::int64_t exit_code = 0;
  bool exit_code_set = false;
  bool finalized = false;
  std::uint64_t generation = 0;
  std::vector<std::shared_ptr<Window>> windows;  // implicit instances
};

State& S() {
  static State state;
  return state;
}

// Signals reach the loop through this pipe; the handler may only write().
int g_signal_pipe[2] = {-1, -1};

// Runs as a signal handler, so it only writes. The pipe is non-blocking, so a full pipe loses the
// byte instead of blocking. errno is restored because write may change it under the interrupted
// code.
void OnSignal(int signo) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (g_signal_pipe[1] >= 0) {
    [[maybe_unused]] const ssize_t n = write(g_signal_pipe[1], &byte, 1);
  }
  errno = saved;
}

// Setting -1 makes a repeated call harmless, stops OnSignal from writing, and makes
// SignalDescriptor report -1.
void CloseSignalPipe() {
  for (int& fd : g_signal_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// The pipe is made once. If pipe2 fails, no handler is installed and every signal keeps its
// inherited action.
void InstallSignalHandlers(loop::EventLoop& loop) {
  if (g_signal_pipe[0] < 0) {
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // A quit signal that we were started with ignored (nohup, a background
  // job of a script) stays ignored, as in every long-running program.
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction inherited {};
    if (sigaction(signo, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signo, &sa, nullptr);
  }
  // SIGWINCH and SIGCONT are caught even when inherited as ignored, since they only inform the
  // display.
  for (int signo : {SIGWINCH, SIGCONT}) sigaction(signo, &sa, nullptr);
  loop.Watch(g_signal_pipe[0], HandleSignals);
}

// A bad option earns a pointer to the usage; a bad file is named in its one
// line, and the options are not at fault.
enum class Hint { kUsage, kNone };

// Status 2 is the "did not start" status that Usage documents.
[[noreturn]] void Refuse(const std::string& why, Hint hint = Hint::kUsage) {
  std::fprintf(stderr, "vorelka: %s\n%s", why.c_str(),
               hint == Hint::kUsage ? "Try 'vorelka --help' for the options.\n" : "");
  std::exit(2);
}

// A --sysfs-root that is not there is a mistyped option, not a machine
// without GPUs; a directory without sys/class/drm is the latter.
std::string SysfsRootProblem(const std::string& root) {
  struct stat st {};
  // A path that stat cannot reach reports stat's errno, and one that exists but is no directory
  // reports ENOTDIR. For example, a regular file as the root is refused with strerror(ENOTDIR).
  const int err = stat(root.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (err == 0) return {};
  return "cannot use --sysfs-root=" + Quotable(root) + ": " + std::strerror(err);
}

}  // namespace

int SignalDescriptor() { return g_signal_pipe[0]; }

void HandleSignals() {
  // Bytes that came while a modal wait watched the descriptor are handled here too.
  if (g_signal_pipe[0] < 0) return;
  unsigned char buf[64];
  ssize_t n;
  // Reads until the pipe is empty; being non-blocking, it then fails instead of waiting. Each byte
  // stands for one signal.
  while ((n = read(g_signal_pipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == SIGWINCH) {
        if (display::Display* d = CurrentDisplay()) d->Resized();
      } else if (buf[i] == SIGCONT) {
        if (display::Display* d = CurrentDisplay()) d->Resumed();
      } else {
        // Only the four quit signals and the two handled above write bytes, so every other byte is
        // a quit; repeated quits are harmless because RequestQuit acts once.
        Quit(0);
      }
    }
  }
}

void RuntimeInit(int argc, char** argv) {
  // A closed reader of our output must show as a write error, not kill us.
  signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The terminal display is the default only when both stdin and stdout are terminals.
  ParsedOptions parsed = ParseOptions(args, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
  if (!parsed.error.empty()) Refuse(parsed.error);
  if (parsed.options.help) {
    // As in coreutils: help that could not be written is a failure.
    errno = 0;
    std::fputs(Usage().c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "vorelka: cannot write the help to standard output: %s\n",
                   errno != 0 ? std::strerror(errno) : "write error");
      std::exit(1);
    }
    std::exit(0);
  }
  // Checked after --help, so help prints even with a bad root.
  if (const std::string why = SysfsRootProblem(parsed.options.sysfs_root); !why.empty()) {
    Refuse(why);
  }

  Host host;
  host.options = std::move(parsed.options);
  const Options& o = host.options;
  // The loop is built first because the source reads time through now, which asks this loop.
  if (o.virtual_clock) {
    host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  } else {
    host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::RealClock>());
  }
  loop::EventLoop* ev = host.loop.get();
  auto now = [ev] { return ev->Now(); };

  if (o.source == Options::Source::kReplay) {
    stats::LoadedTrace trace = stats::LoadReplay(o.replay_file, now);
    if (!trace.error.empty()) Refuse(trace.error, Hint::kNone);
    host.source = std::move(trace.source);
  } else {
    host.source = stats::MakeAmdgpuSource(o.sysfs_root, now);
  }

  std::vector<display::ScriptedAction> actions;
  if (!o.actions_file.empty()) {
    display::LoadedActions loaded = display::LoadActions(o.actions_file);
    if (!loaded.error.empty()) Refuse(loaded.error, Hint::kNone);
    actions = std::move(loaded.actions);
  }
  // Checked only once the actions are read, since HasQuit needs them. Without an end, a virtual
  // clock would jump forever.
  if (o.virtual_clock && !o.run_for_ms && !display::HasQuit(actions)) {
    Refuse("--virtual-clock needs --run-for=MS or a quit action, or it would never end");
  }

  if (o.ui == Options::Ui::kTerminal) {
    host.display = display::MakeTerminal();
  } else {
    // The actions go only to the transcript. A terminal display never has any, because the parser
    // refuses --actions with --ui=terminal and otherwise picks headless.
    host.display = display::MakeTranscript(display::StdoutSink(), std::move(actions));
  }
  Install(std::move(host));
}

void RuntimePerformInitializers() {}

void RuntimePerformFinalizers() {
  State& s = S();
  // The flag makes a second call do nothing, so the display sees Exit and Finish once.
  if (s.finalized) return;
  s.finalized = true;
  if (display::Display* d = CurrentDisplay()) {
    // The display learns the exit code before Finish.
    d->Exit(RuntimeExit());
    d->Finish();
  }
  CloseSignalPipe();
}

// The int64 code is narrowed to int for the process exit status.
int RuntimeExit() { return static_cast<int>(S().exit_code); }

std::exception_ptr CallFunctionWithExceptionHandling(void (*fn)(void*), void* arg) {
  try {
    // Only RuntimeException is caught; any other exception passes out to the caller.
    fn(arg);
  } catch (const RuntimeException&) {
    return std::current_exception();
  }
  return nullptr;
}

void RuntimeSetExceptionHelper(ExceptionHelper helper) { S().helper = helper; }

void RuntimeInitExternalClasses() {}
void InitPluginEntrypoints() {}

void RuntimeRegisterAppObject(std::shared_ptr<Application> app) { S().app = std::move(app); }

std::shared_ptr<Application> GetAppObject() { return S().app; }

void RunFrameworkInitialization(void (*late_startup)()) {
  if (late_startup) late_startup();
}

void RuntimeRun() {
  State& s = S();
  // NotNil throws NilObjectException when no host with a loop and a display is installed.
  loop::EventLoop& ev = NotNil(s.host.loop);
  NotNil(s.host.display).Start(ev);
  // The display could not start (or could not write what came before): its
  // own line said why, and there is nothing to open or close.
  if (s.quitting) return;
  InstallSignalHandlers(ev);
  // This schedules Quit(0) on the loop for the --run-for time, before Open is raised.
  if (s.host.options.run_for_ms) ev.At(*s.host.options.run_for_ms, [] { Quit(0); });
  // Open comes first, before the loop handles anything: a scripted action,
  // a signal or a quit due at once all find the application opened.
  if (std::shared_ptr<Application> app = GetAppObject()) {
    RaiseEvent("Open", [&app] { app->Event_Open(); });
  }
  ev.Run();
  // The loop ran out of work without a quit, so the exit code becomes 0 and Quitting is true
  // during Close.
  if (!s.quitting) RequestQuit(0);  // nothing left that could ever happen
  if (std::shared_ptr<Application> app = GetAppObject()) {
    RaiseEvent("Close", [&app] { app->Event_Close(); });
  }
}

void UnhandledException(std::exception_ptr e) {
  State& s = S();
  // For example, Quit(3) followed by an uncaught exception still exits with 3; without Quit, the
  // code is 1.
  if (!s.exit_code_set) {
    s.exit_code = 1;
    s.exit_code_set = true;
  }
  if (display::Display* d = CurrentDisplay()) {
    d->Exception(ExceptionName(e), "Main");
  } else {
    std::fprintf(stderr, "vorelka: exception %s in Main\n", ExceptionName(e).c_str());
  }
}

void Install(Host host) {
  Reset();
  S().host = std::move(host);
  if (stats::StatisticsSource* source = CurrentSource()) {
    // The callback looks up the display at each notice rather than keeping one, so it follows
    // whatever host is current.
    source->SetNotice([](std::string_view text) {
      if (display::Display* d = CurrentDisplay()) d->Notice(text);
    });
  }
}

void Reset() {
  State& s = S();
  // Windows go first: their timers still need the loop to cancel.
  s.windows.clear();
  ++s.generation;
  s.app.reset();
  s.host = Host{};
  s.helper = nullptr;
  s.quitting = false;
  s.exit_code = 0;
  s.exit_code_set = false;
  s.finalized = false;
}

// This is a linear search that returns the first window whose full class name matches, or nullptr.
std::shared_ptr<Window> GetImplicitWindow(std::string_view full_class_name) {
  for (const auto& w : S().windows) {
    if (w->FullClassName() == full_class_name) return w;
  }
  return nullptr;
}

void RegisterImplicitWindow(std::shared_ptr<Window> window) {
  // A window whose class already has an entry is not stored, so each class keeps its first
  // instance.
  if (!GetImplicitWindow(NotNil(window).FullClassName())) S().windows.push_back(std::move(window));
}

std::uint64_t HostGeneration() { return S().generation; }

display::Display* CurrentDisplay() { return S().host.display.get(); }
stats::StatisticsSource* CurrentSource() { return S().host.source.get(); }
loop::EventLoop* Loop() { return S().host.loop.get(); }
const Options& CurrentOptions() { return S().host.options; }

void RaiseEvent(std::string_view event, const std::function<void()>& handler) {
  // This adapts the std::function to the helper's function-pointer form; the const_cast only fits
  // the void* parameter, and call treats it as const again.
  auto call = [](void* p) { (*static_cast<const std::function<void()>*>(p))(); };
  void* arg = const_cast<std::function<void()>*>(&handler);
  // A helper set through RuntimeSetExceptionHelper replaces the default one.
  ExceptionHelper helper = S().helper ? S().helper : CallFunctionWithExceptionHandling;
  if (std::exception_ptr e = helper(call, arg)) {
    // Without a display, the exception is not reported.
    if (display::Display* d = CurrentDisplay()) d->Exception(ExceptionName(e), event);
  }
}

void RequestQuit(std::int64_t code) {
  State& s = S();
  // Only the first call sets the code; later calls, such as a second signal, change nothing.
  if (s.quitting) return;
  s.quitting = true;
  s.exit_code = code;
  s.exit_code_set = true;
  if (s.host.loop) s.host.loop->Stop();
}

bool Quitting() { return S().quitting; }

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // When demangling fails, the raw type name is used. The demangled buffer is freed with free, and
  // free of nullptr does nothing.
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::string ExceptionName(const std::exception_ptr& e) {
  if (!e) return "nil";
  try {
    // The exception is rethrown to learn its type. A RuntimeException gives its own ClassName,
    // another std::exception its demangled type, and anything else a fixed text.
    std::rethrow_exception(e);
  } catch (const RuntimeException& r) {
    return std::string(r.ClassName());
  } catch (const std::exception& x) {
    return ClassNameOf(typeid(x));
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace runtime

// Forwards to RequestQuit, so the same first-call-wins rule applies.
void Quit(std::int64_t code) { runtime::RequestQuit(code); }
