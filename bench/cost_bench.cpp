// What VORELKA costs, each figure beside its floor measured in the same run:
// one tick with the headless display against building and writing the same
// title line, start-up to the first title against a program that prints
// one line, and loading a long trace or a line of many keys against the JSON
// library parsing the same text. Peak memory, instructions and system calls come from
// scripts/bench, which runs the programs under time, callgrind and strace.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "bench/floor/title_line.h"
#include "platform/display/transcript.h"
#include "platform/framework/Application.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/runtime.h"
#include "platform/stats/replay.h"
#include "platform/stats/source.h"

extern char** environ;

namespace {

// A short trace of its own: a recorded example costs its JSON parsing at
// start-up (scripts/bench shows how much), which is not the program's work.
const std::string kTrace = std::string(VORELKA_SOURCE_DIR) + "/bench/trace.jsonl";

int DevNull() {
  static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

// One tick: the loop's turn, the timer, the reading, the title, the
// transcript line written to /dev/null.
void BM_Tick(benchmark::State& state) {
  runtime::Host host;
  host.options.virtual_clock = true;
  host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  loop::EventLoop* ev = host.loop.get();
  host.source = stats::LoadReplay(kTrace, [ev] { return ev->Now(); }).source;
  host.display = display::MakeTranscript([](std::string_view line) {
    return write(DevNull(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
  });
  runtime::Install(std::move(host));
  runtime::RuntimeSetExceptionHelper(runtime::CallFunctionWithExceptionHandling);
  startup::EarlyStartup();
  runtime::RaiseEvent("Open", [] { runtime::GetAppObject()->Event_Open(); });

  for (auto _ : state) ev->RunOnce();
  runtime::Reset();
}
BENCHMARK(BM_Tick);

void BM_TickFloor(benchmark::State& state) {
  std::int64_t now = 0;
  for (auto _ : state) floor_tick::WriteTitleLine(DevNull(), now += 2000);
}
BENCHMARK(BM_TickFloor);

struct Child {
  pid_t pid = -1;
  int out = -1;  // the read end of its stdout
};

Child Spawn(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  child.out = fds[0];
  return child;
}

// Reads the child's output until a line holds `mark`.
bool ReadUntil(int fd, std::string_view mark) {
  std::string seen;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
    if (seen.find(mark) != std::string::npos) return true;
  }
}

// Waits for the child to end, draining its output.
void Reap(Child& child) {
  char buf[4096];
  while (read(child.out, buf, sizeof buf) > 0) {
  }
  close(child.out);
  int status = 0;
  waitpid(child.pid, &status, 0);
}

void TimeToFirstLine(benchmark::State& state, const std::vector<std::string>& argv,
                     std::string_view mark) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Child child = Spawn(argv);
    if (!ReadUntil(child.out, mark)) state.SkipWithError("no such line");
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    Reap(child);
  }
}

void BM_StartupToFirstTitle(benchmark::State& state) {
  TimeToFirstLine(state,
                  {VORELKA_BINARY, "--ui=headless", "--virtual-clock", "--run-for=0",
                   "--source=replay:" + kTrace},
                  " status-item title ");
}
BENCHMARK(BM_StartupToFirstTitle)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with a recorded example of 600 lines: what parsing a trace adds.
void BM_StartupRecordedExample(benchmark::State& state) {
  TimeToFirstLine(state,
                  {VORELKA_BINARY, "--ui=headless", "--virtual-clock", "--run-for=0",
                   "--source=replay:" + std::string(VORELKA_SOURCE_DIR) +
                       "/examples/desktop-video.jsonl"},
                  " status-item title ");
}
BENCHMARK(BM_StartupRecordedExample)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupFloor(benchmark::State& state) {
  TimeToFirstLine(state, {std::string(VORELKA_BENCH_DIR) + "/floor_hello"}, "\n");
}
BENCHMARK(BM_StartupFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading a long trace, 100,000 lines of one GPU's reading, from its file;
// the floor parses the same lines with the JSON library and keeps nothing.
std::string LongTrace() {
  const std::string path = std::string(VORELKA_BENCH_DIR) + "/long-trace.jsonl";
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < 100'000; ++i) {
    out << R"({"t": )" << i * 1000
        << R"x(, "gpus": [{"Core Clock(MHz)": 1340, "Temperature(C)": 45, )x"
           R"x("Device Utilization %": 12, "Memory Clock(MHz)": 1750, "Total Power(W)": 30, )x"
           R"x("Fan Speed(RPM)": 1200, "HWChannel VCELLQ | Commands Submitted": 3, )x"
           R"x("HWChannel UVDDec | Commands Submitted": 0}]})x"
           "\n";
  }
  return path;
}

void BM_LoadLongTrace(benchmark::State& state) {
  const std::string path = LongTrace();
  for (auto _ : state) {
    if (!stats::LoadReplay(path, [] { return 0; }).error.empty()) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_LoadLongTrace)->Unit(benchmark::kMillisecond);

void BM_LoadLongTraceFloor(benchmark::State& state) {
  const std::string path = LongTrace();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      benchmark::DoNotOptimize(nlohmann::json::parse(line));
    }
  }
}
BENCHMARK(BM_LoadLongTraceFloor)->Unit(benchmark::kMillisecond);

// One line whose GPU holds 100,000 keys (1.9 MB); the floor parses it with
// the JSON library.
std::string ManyKeys() {
  std::string line = R"x({"t": 0, "gpus": [{"Core Clock(MHz)": 1340, )x";
  for (int i = 0; i < 100'000; ++i) {
    line += "\"key " + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  }
  return line + R"x("Temperature(C)": 45}]})x";
}

void BM_LoadManyKeys(benchmark::State& state) {
  const std::string line = ManyKeys();
  for (auto _ : state) {
    if (!stats::ParseReplay(line, "wide.jsonl", [] { return 0; }).error.empty()) {
      state.SkipWithError("refused");
    }
  }
}
BENCHMARK(BM_LoadManyKeys)->Unit(benchmark::kMillisecond);

void BM_LoadManyKeysFloor(benchmark::State& state) {
  const std::string line = ManyKeys();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(line));
}
BENCHMARK(BM_LoadManyKeysFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
