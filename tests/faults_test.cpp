// Signals that arrive in the middle of a tick, or in the pause of Close, on
// the virtual clock and in-process so that the moment is exact: the tick
// finishes, the program quits in order once, and the status is 0.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "platform/display/transcript.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/runtime.h"
#include "platform/stats/replay.h"
#include "platform/stats/source.h"

namespace {

struct SignalCase {
  const char* name;
  int in_tick;   // raised while the third tick writes its title
  int in_close;  // raised while Close writes "status-item closed", or 0
};

class SignalDuringWork : public ::testing::TestWithParam<SignalCase> {
 protected:
  // As a program started from a terminal: a signal that the test process
  // inherited as ignored would stay ignored.
  void SetUp() override {
    for (int signo : {SIGINT, SIGTERM}) std::signal(signo, SIG_DFL);
  }
  void TearDown() override { runtime::Reset(); }
};

TEST_P(SignalDuringWork, EndsInOneOrderlyExit) {
  const SignalCase& c = GetParam();
  runtime::Host host;
  host.options.virtual_clock = true;
  host.options.run_for_ms = 60'000;  // a bound in case no signal arrives
  host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  loop::EventLoop* ev = host.loop.get();
  stats::LoadedTrace trace = stats::LoadReplay(
      std::string(VORELKA_SOURCE_DIR) + "/examples/desktop-video.jsonl", [ev] { return ev->Now(); });
  ASSERT_EQ(trace.error, "");
  host.source = std::move(trace.source);

  std::vector<std::string> lines;
  int titles = 0;
  host.display = display::MakeTranscript([&](std::string_view line) {
    lines.emplace_back(line.substr(0, line.size() - 1));
    if (line.find(" status-item title ") != std::string_view::npos && ++titles == 3) {
      std::raise(c.in_tick);
    }
    if (c.in_close != 0 && line.ends_with(" status-item closed\n")) std::raise(c.in_close);
    return true;
  });
  runtime::Install(std::move(host));

  EXPECT_EQ(startup::Process(), 0);
  ASSERT_GE(lines.size(), 3u);
  // The tick that was interrupted still wrote its title (at 4000 ms: the
  // opening's and the ticks at 2000 and 4000); then Close, the 0.2 s pause
  // in full, and the exit.
  EXPECT_EQ(lines[lines.size() - 3].rfind("4000 status-item title ", 0), 0u) << lines[lines.size() - 3];
  EXPECT_EQ(lines[lines.size() - 2], "4000 status-item closed");
  EXPECT_EQ(lines.back(), "4200 exit 0");
  EXPECT_EQ(titles, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignalDuringWork,
    ::testing::Values(SignalCase{"TermInTick", SIGTERM, 0}, SignalCase{"IntInTick", SIGINT, 0},
                      SignalCase{"TermInTickThenIntInClose", SIGTERM, SIGINT},
                      SignalCase{"IntInTickThenTermInClose", SIGINT, SIGTERM}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
