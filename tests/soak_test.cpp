// A long run on the virtual clock: a million ticks of the sampling timer with
// the replay source, the slider moved and the maxima reset now and then. The
// heap must not grow with the ticks, and the transcript must account for
// every one of them.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORELKA_SOAK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORELKA_SOAK_UNDER_ASAN 1
#endif
#ifdef VORELKA_SOAK_UNDER_ASAN
// From the sanitizer's runtime; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

#ifdef VORELKA_SOAK_UNDER_ASAN
// The sanitizer's allocator runs every tick several times slower.
constexpr std::int64_t kTicks = 100'000;
std::size_t LiveHeapBytes() { return __sanitizer_get_current_allocated_bytes(); }
#else
constexpr std::int64_t kTicks = 1'000'000;
std::size_t LiveHeapBytes() { return mallinfo2().uordblks; }
#endif

// The heap may move by a few blocks (a string that grew to a longer title,
// a map node of another size); a byte kept per tick would show as far more.
constexpr std::size_t kHeapSlackBytes = 16 * 1024;
// The heap is first measured when a tenth of the ticks are done.
constexpr std::int64_t kWarmupTitles = kTicks / 10;

// The readings rise once, at 1500 ms, and then hold: every later rise of the
// maxima comes from a reset.
constexpr const char* kTrace =
    R"trace({"t": 0, "gpus": [{"Core Clock(MHz)": 1340, "Temperature(C)": 45, "Device Utilization %": 12, "Memory Clock(MHz)": 1750, "Total Power(W)": 30, "Fan Speed(RPM)": 1200, "HWChannel VCELLQ | Commands Submitted": 3, "HWChannel UVDDec | Commands Submitted": 0}]})trace"
    "\n"
    R"trace({"t": 1500, "gpus": [{"Core Clock(MHz)": 1400, "Temperature(C)": 47, "Device Utilization %": 40, "Memory Clock(MHz)": 1750, "Total Power(W)": 55, "Fan Speed(RPM)": 1400, "HWChannel VCELLQ | Commands Submitted": 0, "HWChannel UVDEncLLQ | Commands Submitted": 0, "HWChannel UVDDec | Commands Submitted": 5}]})trace"
    "\n";

constexpr std::int64_t kFirstPeriod = 2000;  // the timer's period until the slider moves
constexpr std::int64_t kSlides = 100;
constexpr std::int64_t kSlideValues[] = {500, 1300, 5000, 700};

// What the sink sees, kept in fixed storage: the soak watches the heap.
struct Counts {
  std::int64_t titles = 0;
  std::int64_t maxima_titles = 0;
  std::int64_t labels = 0;
  std::int64_t periods = 0;
  std::int64_t other = 0;
  std::int64_t exceptions = 0;
  std::int64_t ignored = 0;
  std::int64_t last_time = 0;
  bool time_went_back = false;
  std::string last_title;
  std::string last_line;
  std::size_t heap_after_warmup = 0;
  std::size_t heap_at_last_tick = 0;
};

struct Schedule {
  std::string actions;
  std::int64_t end_ms = 0;
  std::int64_t ticks = 0;  // titles the timer writes before the end
};

// Slides at odd moments, so that no action falls on a tick and the order of
// equal times never matters; each is followed by a reset of the maxima.
Schedule MakeSchedule() {
  double ticks_per_ms_of_span = 0;
  for (std::int64_t k = 0; k < kSlides; ++k) ticks_per_ms_of_span += 1.0 / kSlideValues[k % 4];
  const auto span = static_cast<std::int64_t>(static_cast<double>(kTicks) / ticks_per_ms_of_span) + 1;

  Schedule s;
  std::int64_t segment_start = 0;
  std::int64_t period = kFirstPeriod;
  for (std::int64_t k = 1; k <= kSlides + 1; ++k) {
    const std::int64_t at = k * span + 7;
    // Ticks at segment_start + j * period, strictly before the next change.
    s.ticks += (at - segment_start - 1) / period;
    if (k > kSlides) {
      s.end_ms = at;
      break;
    }
    period = kSlideValues[(k - 1) % 4];
    s.actions += std::to_string(at) + " slide " + std::to_string(period) + "\n";
    s.actions += std::to_string(at + 3001) + " choose 1\n";
    segment_start = at;
  }
  return s;
}

TEST(Soak, AMillionTicksKeepTheHeapAndTheTranscriptSteady) {
  const Schedule schedule = MakeSchedule();
  ASSERT_GE(schedule.ticks, kTicks);
  display::LoadedActions actions = display::ParseActions(schedule.actions, "soak.actions");
  ASSERT_EQ(actions.error, "");

  runtime::Host host;
  host.options.virtual_clock = true;
  host.options.run_for_ms = schedule.end_ms;
  host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  loop::EventLoop* ev = host.loop.get();
  stats::LoadedTrace trace = stats::ParseReplay(kTrace, "soak.jsonl", [ev] { return ev->Now(); });
  ASSERT_EQ(trace.error, "");
  host.source = std::move(trace.source);

  Counts c;
  c.last_title.reserve(256);
  c.last_line.reserve(256);
  const std::int64_t expected_titles = schedule.ticks + 1;  // and the opening's
  auto sink = [&c, expected_titles](std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::int64_t t = std::stoll(std::string(line.substr(0, space)));
    c.time_went_back |= t < c.last_time;
    c.last_time = t;
    const std::string_view what = line.substr(space + 1);
    c.last_line.assign(what);
    if (what.starts_with("status-item title ")) {
      ++c.titles;
      c.last_title.assign(what.substr(18));
      if (c.titles == kWarmupTitles) c.heap_after_warmup = LiveHeapBytes();
      if (c.titles == expected_titles) c.heap_at_last_tick = LiveHeapBytes();
    } else if (what.starts_with("menu 1 title ")) {
      ++c.maxima_titles;
    } else if (what.starts_with("label ")) {
      ++c.labels;
    } else if (what.starts_with("timer period ")) {
      ++c.periods;
    } else if (what.starts_with("exception ")) {
      ++c.exceptions;
    } else if (what.starts_with("action ignored ")) {
      ++c.ignored;
    } else {
      ++c.other;
    }
    return true;
  };
  host.display = display::MakeTranscript(sink, std::move(actions.actions));
  runtime::Install(std::move(host));

  const int exit_code = startup::Process();
  runtime::Reset();

  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(c.last_line, "exit 0\n");
  EXPECT_FALSE(c.time_went_back);
  EXPECT_EQ(c.exceptions, 0);
  EXPECT_EQ(c.ignored, 0);
  EXPECT_EQ(c.titles, expected_titles);
  EXPECT_EQ(c.last_title,
            "\"Load:40 %   Dec:Y Enc:N  GPU/VRAM:1400/1750 MHz  T:47 C  P:55 W  F:1400 RPM\"\n");
  // One label and one period per slide, and the timer's first period.
  EXPECT_EQ(c.labels, kSlides);
  EXPECT_EQ(c.periods, kSlides + 1);
  // Both maxima rise at the first tick and again at the first tick after
  // each reset, each rise retitling the entry.
  EXPECT_EQ(c.maxima_titles, 2 + 2 * kSlides);

  ASSERT_NE(c.heap_after_warmup, 0u);
  ASSERT_NE(c.heap_at_last_tick, 0u);
  EXPECT_LE(c.heap_at_last_tick, c.heap_after_warmup + kHeapSlackBytes)
      << "the heap grew by " << (c.heap_at_last_tick - c.heap_after_warmup) << " bytes over "
      << (expected_titles - kWarmupTitles) << " ticks";
}

}  // namespace
