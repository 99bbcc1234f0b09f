// Inputs that the fuzz targets found crashing, kept as they were found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "platform/display/transcript.h"
#include "platform/framework/Timer.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/property_list.h"
#include "platform/framework/runtime.h"
#include "platform/stats/replay.h"
#include "platform/stats/source.h"

namespace {

std::string Regression(const std::string& name) {
  std::ifstream in(std::string(VORELKA_SOURCE_DIR) + "/tests/fuzz-regressions/" + name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

loop::EventLoop& InstallLoop(std::unique_ptr<loop::Clock> clock) {
  runtime::Host host;
  host.loop = std::make_unique<loop::EventLoop>(std::move(clock));
  host.display = display::MakeTranscript([](std::string_view) { return true; });
  loop::EventLoop& ev = *host.loop;
  runtime::Install(std::move(host));
  return ev;
}

class FuzzRegression : public ::testing::Test {
 protected:
  void TearDown() override { runtime::Reset(); }
};

// JSON allows 1e551616; a double does not. The library throws out_of_range
// for it, which once escaped the loader and ended the process.
TEST_F(FuzzRegression, ReplayNumberBeyondDoubleIsRefusedWithTheLine) {
  const stats::LoadedTrace trace =
      stats::ParseReplay(Regression("replay-number-beyond-double.jsonl"), "t.jsonl", [] { return 0; });
  EXPECT_FALSE(trace.source);
  EXPECT_EQ(trace.error.rfind("t.jsonl:1: a number is outside the range of a double", 0), 0u)
      << trace.error;
}

// "Enabled" true, then "Period" 2^63-1, once the clock has moved: the next
// tick once overflowed past the clock's range, and at the end of virtual time
// a tick due "never" was due at once, for ever.
TEST_F(FuzzRegression, TimerPeriodPastTheEndOfTimeNeverTicks) {
  loop::EventLoop& ev = InstallLoop(std::make_unique<loop::VirtualClock>());
  ev.At(1000, [] {});
  ASSERT_TRUE(ev.RunOnce());
  Timer timer;
  int ticks = 0;
  timer.AddActionHandler([&ticks](Timer&) { ++ticks; });
  runtime::SetProperties(timer, Regression("timer-period-past-end-of-time.plist"));
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Period(), std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(ev.RunOnce()) << "nothing can ever be due";
  EXPECT_EQ(ticks, 0);
}

// The same far deadline on the real clock: the wait is bounded instead of
// overflowing its nanosecond arithmetic. A readable pipe ends the wait at
// once, so the test does not wait on the wall clock.
TEST_F(FuzzRegression, RealClockWaitsForAFarDeadlineWithoutOverflow) {
  loop::EventLoop& ev = InstallLoop(std::make_unique<loop::RealClock>());
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  bool readable = false;
  ev.Watch(fds[0], [&] { readable = true; });
  Timer timer;
  timer.Period(std::numeric_limits<std::int64_t>::max() - 1);
  timer.Enabled(true);
  EXPECT_TRUE(ev.RunOnce());
  EXPECT_TRUE(readable);
  ev.Unwatch(fds[0]);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
