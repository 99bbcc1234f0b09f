// One reading of the statistics: the keys, the flags, the maxima and the
// two titles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/MyCocoamenuitem.h"
#include "app/reading.h"
#include "platform/framework/exceptions.h"
#include "tests/harness.h"

using testing_support::ExampleStats;
using testing_support::Harness;
using testing_support::With;
using testing_support::Without;

namespace {

// An application object ready for readings without an opening: a status
// item in the bar and a maxima entry, reading GPU 0.
struct ReadingFixture : ::testing::Test {
  // Start makes the window and timer. The status item, its menu and the maxima entry are then
  // built by hand, so that TakeReading finds everything an opening would have made, reading GPU 0
  // of a count of 1.
  ReadingFixture() {
    h.Start();
    h.app().s = std::make_shared<NSStatusItemMBS>();
    h.app().s->CreateMenu();
    h.app().maxGPUvalues = std::make_shared<MyCocoamenuitem>();
    h.app().gpu_count = 1;
    h.app().gpu_index = 0;
  }
  // Reads `stats` as GPU 0.
  void Read(const std::shared_ptr<Dictionary>& stats, ReadingKind kind) {
    // This replaces the source's whole GPU list, so gpu_index 0 reads `stats`.
    h.source().gpus = {stats};
    TakeReading(kind);
  }

  Harness h;
};

}  // namespace

// The status title is 75 characters long and the maxima title 27.
TEST_F(ReadingFixture, BuildsTheStatusTitleAndTheMaximaTitle) {
  Read(ExampleStats(), ReadingKind::kOpening);
  const std::string title = h.app().s->Title();
  EXPECT_EQ(title, "Load:12 %   Dec:N Enc:Y  GPU/VRAM:1340/1750 MHz  T:45 C  P:30 W  F:1200 RPM");
  EXPECT_EQ(title.size(), 75u);
  const std::string maxima = MaximaTitle();
  EXPECT_EQ(maxima, "Max Temp: 45  Max CLK: 1340");
  EXPECT_EQ(maxima.size(), 27u);
}

// Each value goes into the title as its text. " 7" keeps its leading space ("Load: 7 %"), "n/a"
// appears as given, 30.5 keeps its fraction, and an empty Variant leaves nothing between "F:" and
// " RPM".
TEST_F(ReadingFixture, TextValuesAreShownAsDelivered) {
  Read(With({{"Device Utilization %", " 7"},
             {"Memory Clock(MHz)", "n/a"},
             {"Total Power(W)", 30.5},
             {"Fan Speed(RPM)", Variant()}}),
       ReadingKind::kTick);
  EXPECT_EQ(h.app().s->Title(), "Load: 7 %   Dec:N Enc:Y  GPU/VRAM:1340/n/a MHz  T:45 C  P:30.5 W  F: RPM");
}

// In the first case the second counter is absent. The flag is still "Y" with no
// KeyNotFoundException, so a positive first counter ends the check. A counter of 0 or less, such
// as -1, counts as idle.
TEST_F(ReadingFixture, EncoderFlag) {
  const struct {
    std::shared_ptr<Dictionary> stats;
    const char* flag;
  } cases[] = {
      // The second counter is not looked up when the first is above 0.
      {Without("HWChannel UVDEncLLQ | Commands Submitted"), "Y"},
      {With({{"HWChannel VCELLQ | Commands Submitted", 0},
             {"HWChannel UVDEncLLQ | Commands Submitted", 5}}),
       "Y"},
      {With({{"HWChannel VCELLQ | Commands Submitted", -1},
             {"HWChannel UVDEncLLQ | Commands Submitted", 0}}),
       "N"},
      {With({{"HWChannel VCELLQ | Commands Submitted", 0},
             {"HWChannel UVDEncLLQ | Commands Submitted", 0}}),
       "N"},
  };
  for (const auto& c : cases) {
    for (ReadingKind kind : {ReadingKind::kOpening, ReadingKind::kTick}) {
      Read(c.stats, kind);
      EXPECT_EQ(h.app().Enc_load, c.flag);
    }
  }
}

// A positive decoder counter gives "YE" at the opening but "Y" on a tick. A counter of 0 or below
// gives "N" at both.
TEST_F(ReadingFixture, DecoderFlag) {
  const struct {
    std::int64_t counter;
    const char* at_opening;
    const char* on_tick;
  } cases[] = {{0, "N", "N"}, {-5, "N", "N"}, {1, "YE", "Y"}};
  for (const auto& c : cases) {
    Read(With({{"HWChannel UVDDec | Commands Submitted", c.counter}}), ReadingKind::kOpening);
    EXPECT_EQ(h.app().dec_load, c.at_opening);
    Read(With({{"HWChannel UVDDec | Commands Submitted", c.counter}}), ReadingKind::kTick);
    EXPECT_EQ(h.app().dec_load, c.on_tick);
  }
  Read(With({{"HWChannel UVDDec | Commands Submitted", 1}}), ReadingKind::kOpening);
  EXPECT_NE(h.app().s->Title().find("  Dec:YE Enc:"), std::string::npos);
}

// The maxima start at 9999. The opening overwrites them even with the lower values 0 and -40,
// rather than keeping the larger number.
TEST_F(ReadingFixture, TheOpeningTakesTheMaximaUnchanged) {
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-40}, std::int64_t{1340}}) {
    h.app().maxGPUCLK = 9999;
    h.app().maxTemp = 9999;
    Read(With({{"Core Clock(MHz)", v}, {"Temperature(C)", v - 1}}), ReadingKind::kOpening);
    EXPECT_EQ(h.app().maxGPUCLK, v);
    EXPECT_EQ(h.app().maxTemp, v - 1);
  }
}

// With no dictionary, the reading raises NilObjectException before storing anything: the clock,
// the temperature and the title keep the values of the opening.
TEST_F(ReadingFixture, ANilDictionaryStoresNothing) {
  Read(ExampleStats(), ReadingKind::kOpening);
  const std::string title = h.app().s->Title();
  EXPECT_THROW(Read(nullptr, ReadingKind::kTick), NilObjectException);
  EXPECT_EQ(h.app().gpuclk, 1340);
  EXPECT_EQ(h.app().gputemp, 45);
  EXPECT_EQ(h.app().s->Title(), title);
}

// The clock, 1500, is stored before the missing temperature raises KeyNotFoundException, so the
// temperature keeps its old 45 and the maxima keep 1340.
TEST_F(ReadingFixture, AMissingTemperatureKeepsTheNewClock) {
  Read(ExampleStats(), ReadingKind::kOpening);
  auto stats = Without("Temperature(C)");
  stats->Value("Core Clock(MHz)", 1500);
  EXPECT_THROW(Read(stats, ReadingKind::kTick), KeyNotFoundException);
  EXPECT_EQ(h.app().gpuclk, 1500);
  EXPECT_EQ(h.app().gputemp, 45);
  EXPECT_EQ(h.app().maxGPUCLK, 1340);  // the maxima step never came

  // A missing fan speed, the last key: everything but the title is stored.
  auto no_fan = Without("Fan Speed(RPM)");
  no_fan->Value("HWChannel UVDDec | Commands Submitted", 4);
  const std::string title = h.app().s->Title();
  EXPECT_THROW(Read(no_fan, ReadingKind::kTick), KeyNotFoundException);
  EXPECT_EQ(h.app().dec_load, "Y");
  EXPECT_EQ(h.app().maxGPUCLK, 1340);
  EXPECT_EQ(h.app().s->Title(), title);
}

// With no status item, the reading stores the clock and the encoder flag and then raises
// NilObjectException. The dictionary holds only four numeric keys, so the exception shows that the
// status item is checked before any text key is read.
TEST_F(ReadingFixture, ANilStatusItemStopsBeforeAnyTextKeyIsRead) {
  h.app().s = nullptr;
  // Without the text keys: reading one would raise KeyNotFoundException.
  const auto full = ExampleStats();
  auto bare = std::make_shared<Dictionary>();
  for (const char* k : {"Core Clock(MHz)", "Temperature(C)", "HWChannel VCELLQ | Commands Submitted",
                        "HWChannel UVDDec | Commands Submitted"}) {
    bare->Value(k, full->Value(k));
  }
  EXPECT_THROW(Read(bare, ReadingKind::kTick), NilObjectException);
  EXPECT_EQ(h.app().gpuclk, 1340);
  EXPECT_EQ(h.app().Enc_load, "Y");
}

// A fractional clock of 1340.7 gives 1340, and the text "46" gives 46. Text that is not a number,
// 1e300 (beyond a 64-bit integer), NaN, minus infinity and an empty Variant each raise
// TypeMismatchException and leave the clock at 1340.
TEST_F(ReadingFixture, OddValueKindsGiveTheDocumentedResult) {
  Read(With({{"Core Clock(MHz)", 1340.7}, {"Temperature(C)", "46"}}), ReadingKind::kOpening);
  EXPECT_EQ(h.app().gpuclk, 1340);
  EXPECT_EQ(h.app().gputemp, 46);

  const Variant refused[] = {Variant("fast"), Variant(1e300), Variant(std::nan("")),
                             Variant(-std::numeric_limits<double>::infinity()), Variant()};
  for (const Variant& v : refused) {
    EXPECT_THROW(Read(With({{"Core Clock(MHz)", v}}), ReadingKind::kTick), TypeMismatchException)
        << v.StringValue();
    EXPECT_EQ(h.app().gpuclk, 1340);
  }
}

// The reading asks the source for gpu_index exactly as stored, -1 here. The source has no such
// GPU, so the reading raises NilObjectException.
TEST_F(ReadingFixture, AsksForTheGpuTheApplicationNames) {
  h.app().gpu_index = -1;
  EXPECT_THROW(TakeReading(ReadingKind::kTick), NilObjectException);
  EXPECT_EQ(h.source().asked, std::vector<std::int64_t>{-1});
}

// Both the opening and a tick ask for each key once, in the reading's order,
// and for the second encoder counter only when the first is 0 or less.
TEST(ReadingOrder, TheKeysAreAskedForOnceEachInOrder) {
  // The dictionary holds no keys, so every lookup goes to the callback, which records the key and
  // answers from `full`. The expected order is kStatisticsKeys, without the second encoder counter
  // when the first is positive.
  for (const std::int64_t first_encoder : {std::int64_t{1}, std::int64_t{0}}) {
    SCOPED_TRACE(first_encoder);
    const auto full = With({{"HWChannel VCELLQ | Commands Submitted", first_encoder}});
    std::vector<std::string> asked;
    auto watched = std::make_shared<Dictionary>();  // holds nothing: every key is answered here
    watched->AnswerMissingKeys([&](const Variant& key) -> const Variant& {
      asked.push_back(key.StringValue());
      return full->Value(key);
    });
    std::vector<std::string> expected(std::begin(testing_support::kStatisticsKeys),
                                      std::end(testing_support::kStatisticsKeys));
    if (first_encoder > 0) std::erase(expected, "HWChannel UVDEncLLQ | Commands Submitted");

    Harness h;
    h.source().gpus = {watched};
    h.Open();
    EXPECT_EQ(asked, expected) << "at the opening";
    ASSERT_NE(h.app().s->menu(), nullptr);
    asked.clear();
    h.RunUntil(2000);
    EXPECT_EQ(asked, expected) << "at a tick";
  }
}
