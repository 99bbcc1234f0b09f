/*
 * Implements the harness and the out-of-process runner. ScriptedSource answers with copies of the
 * dictionaries a test sets, and ExampleStats, With and Without build readings from one fixed
 * example. Harness installs a runtime host on a virtual clock, with a scripted or replayed source
 * and a transcript appended to out_, and its destructor resets the runtime. Lines and NewLines
 * split out_ at newlines. RunProgram runs the built binary through the shell, reading stdout from
 * a pipe and stderr from a temporary file.
 */
#include "tests/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/startup.h"
#include "platform/display/transcript.h"
#include "platform/framework/exceptions.h"
#include "platform/stats/replay.h"

namespace testing_support {

std::shared_ptr<Dictionary> ScriptedSource::PerformanceStatistics(std::int64_t index) {
  // Every request is logged, including one that is refused. A copy is returned, so changes to it
  // leave the scripted reading as set.
  asked.push_back(index);
  if (index < 0 || static_cast<std::size_t>(index) >= gpus.size() || !gpus[index]) return nullptr;
  return std::make_shared<Dictionary>(*gpus[index]);
}

std::shared_ptr<Dictionary> ExampleStats() {
  auto d = std::make_shared<Dictionary>();
  d->Value("Device Utilization %", 12);
  d->Value("Core Clock(MHz)", 1340);
  d->Value("Memory Clock(MHz)", 1750);
  d->Value("Temperature(C)", 45);
  d->Value("Total Power(W)", 30);
  d->Value("Fan Speed(RPM)", 1200);
  d->Value("HWChannel VCELLQ | Commands Submitted", 3);
  d->Value("HWChannel UVDEncLLQ | Commands Submitted", 0);
  d->Value("HWChannel UVDDec | Commands Submitted", 0);
  return d;
}

std::shared_ptr<Dictionary> With(std::initializer_list<std::pair<const char*, Variant>> changes) {
  auto d = ExampleStats();
  for (const auto& [key, value] : changes) d->Value(key, value);
  return d;
}

// The result is rebuilt from kStatisticsKeys, so it holds every listed key except key. The
// comparison is of string_views, so it compares text rather than pointers.
std::shared_ptr<Dictionary> Without(std::string_view key) {
  auto d = std::make_shared<Dictionary>();
  const auto full = ExampleStats();
  for (const char* k : kStatisticsKeys) {
    if (k != key) d->Value(k, full->Value(k));
  }
  return d;
}

Harness::Harness(Options options) {
  runtime::Host host;
  host.options.virtual_clock = true;
  host.options.no_popovers = !options.popovers;
  host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  loop_ = host.loop.get();
  // With a trace, scripted_ stays null, so source() is only for the scripted case.
  if (options.trace.empty()) {
    auto scripted = std::make_unique<ScriptedSource>();
    scripted_ = scripted.get();
    host.source = std::move(scripted);
  } else {
    loop::EventLoop* ev = loop_;
    // A parse error fails the test, but construction still goes on with whatever source was
    // returned.
    stats::LoadedTrace trace = stats::ParseReplay(options.trace, "trace", [ev] { return ev->Now(); });
    EXPECT_EQ(trace.error, "");
    host.source = std::move(trace.source);
  }
  // The default display captures this, and the destructor resets the runtime before out_ is
  // destroyed.
  host.display = options.display ? std::move(options.display)
                                 : display::MakeTranscript([this](std::string_view line) {
                                     out_.append(line);
                                     return true;
                                   });
  runtime::Install(std::move(host));
  Menu::_implicitInstance.reset();
}

Harness::~Harness() {
  runtime::Reset();
  Menu::_implicitInstance.reset();
}

void Harness::Start() {
  // The exception helper is set before the early start-up runs.
  runtime::RuntimeSetExceptionHelper(runtime::CallFunctionWithExceptionHandling);
  startup::EarlyStartup();
}

void Harness::Open() {
  Start();
  runtime::RaiseEvent("Open", [] { NotNil(App()).Event_Open(); });
}

void Harness::RunUntil(loop::Millis ms) { loop_->RunUntil(ms); }

void Harness::Close() {
  runtime::RaiseEvent("Close", [] { NotNil(App()).Event_Close(); });
}

VORELKA& Harness::app() { return NotNil(App()); }

// A last line without a newline is still returned, and a trailing newline adds no empty entry:
// "a\nb" and "a\nb\n" both give {a, b}.
std::vector<std::string> Harness::Lines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out_.size()) {
    const std::size_t nl = out_.find('\n', start);
    lines.push_back(out_.substr(start, nl - start));
    start = nl == std::string::npos ? out_.size() : nl + 1;
  }
  return lines;
}

// seen_ also counts a partial last line, so if later output completes that line, its remainder is
// never returned.
std::vector<std::string> Harness::NewLines() {
  std::vector<std::string> all = Lines();
  std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
  seen_ = all.size();
  return fresh;
}

}  // namespace testing_support

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {

// Each inner single quote closes the quote, adds an escaped quote and reopens it, so it's becomes
// 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& args) {
  char err_path[] = "/tmp/vorelka-stderr-XXXXXX";
  // mkstemp only reserves a unique name. The descriptor is closed and the shell reopens the file
  // by name.
  const int fd = mkstemp(err_path);
  if (fd >= 0) close(fd);
  std::string command = ShellQuote(VORELKA_BINARY);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  // Standard input is /dev/null so the program cannot block on the test's input.
  command += " </dev/null 2>" + ShellQuote(err_path);

  ProgramRun run;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
    const int status = pclose(pipe);
    // A death by signal reports 128 plus its number, as shells do, so SIGKILL (9) gives 137. If
    // popen fails, status stays -1 and out stays empty.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The file is read only after pclose, once the program has exited.
  run.err = ReadAll(err_path);
  std::remove(err_path);
  return run;
}

std::string SourcePath(std::string_view relative) {
  return std::string(VORELKA_SOURCE_DIR) + "/" + std::string(relative);
}

}  // namespace testing_support
