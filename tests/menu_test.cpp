// The opening of the status item, its menu entries and the interval slider.
#include <gtest/gtest.h>

#include <tuple>

#include "app/MyCocoamenuitem.h"
#include "app/MyNSSliderMBS.h"
#include "platform/framework/exceptions.h"
#include "sampler/Window1.h"
#include "tests/harness.h"

using testing_support::ExampleStats;
using testing_support::Harness;
using testing_support::With;
using testing_support::Without;

namespace {

// A Window1 whose controls were never made.
class BareWindow1 : public Window1 {
  // With CreateControls left empty, Timer1 is never made. This window lets the tests reach the
  // timer step with no timer there.
  void CreateControls() override {}
};

}  // namespace

// An opening with one GPU logs, in this order: the menu bar, the status item and its title, the
// five menu entries numbered from 1, and the timer. The slider reads 1500, but the timer period is
// 2000.
TEST(Opening, BuildsTheStatusItemItsMenuAndStartsTheTimer) {
  Harness h;
  h.source().gpus = {ExampleStats()};
  h.Open();
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{
                           R"(0 menubar "UntitledMenu3" "UntitledMenu4")",
                           "0 status-item shown",
                           R"(0 status-item title "Load:12 %   Dec:N Enc:Y  GPU/VRAM:1340/1750 MHz  T:45 C  P:30 W  F:1200 RPM")",
                           "0 status-item menu",
                           R"(0 menu 1 item "Max Temp: 45  Max CLK: 1340")",
                           "0 menu 2 separator",
                           R"(0 menu 3 view slider 1500 range 500..5000 label "1500 mS")",
                           "0 menu 4 separator",
                           R"(0 menu 5 item "Quit")",
                           "0 timer period 2000",
                           "0 timer enabled true",
                       }));
  // The opening takes the maxima straight from the first reading, so each maximum equals its
  // current value.
  VORELKA& app = h.app();
  EXPECT_EQ(app.gpu_count, 1);
  EXPECT_EQ(app.maxGPUCLK, app.gpuclk);
  EXPECT_EQ(app.maxTemp, app.gputemp);
  EXPECT_TRUE(app.s->HighlightMode());

  // The interval row.
  ASSERT_NE(app.myview, nullptr);
  // The interval row holds the slider at x=20 and the label at x=120. The slider keeps a pointer
  // to that same label, so that a move can rewrite it.
  EXPECT_EQ(app.myview->width(), 180);
  ASSERT_EQ(app.myview->subviews().size(), 2u);
  EXPECT_EQ(app.myview->subviews()[0], app.myslider);
  EXPECT_EQ(app.myview->subviews()[1], app.mylabel);
  EXPECT_EQ(app.myslider->left(), 20);
  EXPECT_EQ(app.myslider->mylabel, app.mylabel);
  EXPECT_EQ(app.myslider->intValue(), 1500);
  EXPECT_EQ(app.mylabel->left(), 120);
  EXPECT_EQ(app.mylabel->width(), 140);
  EXPECT_FALSE(app.mylabel->isEditable());
  ASSERT_NE(app.mylabel->backgroundColor(), nullptr);
  EXPECT_DOUBLE_EQ(app.mylabel->backgroundColor()->redComponent(), 2.0 / 3.0);

  // The menu: five entries, none with a key equivalent.
  const auto& menu = app.s->menu();
  // The menu holds, in order: the maxima entry (ID 2), a separator, the interval row (ID 10,
  // holding myview), a separator, and Quit (ID 1).
  ASSERT_EQ(menu->numberOfItems(), 5u);
  EXPECT_EQ(menu->itemAtIndex(0), app.maxGPUvalues);
  EXPECT_EQ(app.maxGPUvalues->ID, 2);
  EXPECT_EQ(menu->itemAtIndex(4), app.QuitMenu);
  EXPECT_EQ(app.QuitMenu->ID, 1);
  const auto interval = std::dynamic_pointer_cast<MyCocoamenuitem>(menu->itemAtIndex(2));
  ASSERT_NE(interval, nullptr);
  EXPECT_EQ(interval->ID, 10);
  EXPECT_EQ(interval->view(), app.myview);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(menu->itemAtIndex(i)->keyEquivalent(), "");

  // Until the slider first moves, ticks come every 2000 ms though it reads 1500.
  h.NewLines();
  h.RunUntil(4000);
  EXPECT_EQ(h.NewLines().size(), 2u);  // one title a tick, at 2000 and 4000
  // A tick rewrites the title but not the label, which still shows the value set at the opening.
  EXPECT_EQ(app.mylabel->text(), "1500 mS");
}

// With popovers off, the opening shows only the message box. No status item, view or window is
// made, and the source is never asked about any GPU: asked stays empty.
TEST(Opening, WithoutPopoversShowsOnlyTheMessage) {
  testing_support::Options options;
  options.popovers = false;
  Harness h(std::move(options));
  h.source().gpus = {ExampleStats()};
  h.Open();
  h.RunUntil(10000);
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{
                           R"(0 menubar "UntitledMenu3" "UntitledMenu4")",
                           R"x(0 msgbox "Please update to Mac OS X 10.7 (Lion)")x",
                       }));
  EXPECT_EQ(h.app().s, nullptr);
  EXPECT_EQ(h.app().myview, nullptr);
  EXPECT_EQ(runtime::GetImplicitWindow("Window1.Window1"), nullptr);
  EXPECT_TRUE(h.source().asked.empty());
}

// The opening probes indices 0 to 3. When none answers, it reads index -1, gets nothing, and
// raises NilObjectException. The status item is already shown, and the label was made, but no
// title, menu, maxima entry or window follows, and no timer starts, so no more lines come by
// 10000.
TEST(Opening, WithoutAnyGpuStopsAfterTheStatusItem) {
  Harness h;
  h.Open();
  h.RunUntil(10000);
  EXPECT_EQ(h.source().asked, (std::vector<std::int64_t>{0, 1, 2, 3, -1}));
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{
                           R"(0 menubar "UntitledMenu3" "UntitledMenu4")",
                           "0 status-item shown",
                           "0 exception NilObjectException in Open",
                       }));
  VORELKA& app = h.app();
  EXPECT_EQ(app.gpu_count, 0);
  ASSERT_NE(app.s, nullptr);
  EXPECT_EQ(app.s->Title(), "");
  EXPECT_EQ(app.s->menu(), nullptr);
  EXPECT_NE(app.mylabel, nullptr);
  EXPECT_EQ(app.maxGPUvalues, nullptr);
  EXPECT_EQ(runtime::GetImplicitWindow("Window1.Window1"), nullptr);
}

// In the first case the temperature key is missing: KeyNotFoundException comes after the clock is
// stored, and the maxima stay 0. In the second case the decoder counter is the text "busy":
// TypeMismatchException comes after the clock, the temperature, both maxima and the encoder flag
// are stored, and dec_load stays empty.
TEST(Opening, AFirstReadingThatFailsKeepsWhatItStoredAndStartsNoTimer) {
  auto no_temperature = Without("Temperature(C)");
  no_temperature->Value("Core Clock(MHz)", 1500);
  using Stored = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::string,
                            std::string>;  // clock, temperature, their maxima, Enc_load, dec_load
  const struct {
    std::shared_ptr<Dictionary> stats;
    const char* exception;
    Stored stored;
  } cases[] = {
      // The clock is stored; the maxima step never comes.
      {no_temperature, "KeyNotFoundException", {1500, 0, 0, 0, "", ""}},
      // Everything up to the decoder counter is stored.
      {With({{"HWChannel UVDDec | Commands Submitted", "busy"}}), "TypeMismatchException",
       {1340, 45, 1340, 45, "Y", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exception);
    Harness h;
    h.source().gpus = {c.stats};
    h.Open();
    h.RunUntil(10000);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{
                             R"(0 menubar "UntitledMenu3" "UntitledMenu4")",
                             "0 status-item shown",
                             std::string("0 exception ") + c.exception + " in Open",
                         }));
    const VORELKA& app = h.app();
    EXPECT_EQ(Stored(app.gpuclk, app.gputemp, app.maxGPUCLK, app.maxTemp, app.Enc_load,
                     app.dec_load),
              c.stored);
    ASSERT_NE(app.s, nullptr);
    EXPECT_EQ(app.s->Title(), "");
    EXPECT_EQ(app.s->menu(), nullptr);
    EXPECT_EQ(app.maxGPUvalues, nullptr);
    EXPECT_EQ(runtime::GetImplicitWindow("Window1.Window1"), nullptr);
    // Five requests: the four probes and the one reading. No tick ever asks again.
    EXPECT_EQ(h.source().asked.size(), 5u);  // the count and the first reading: no tick
  }
}

TEST(Opening, WithoutItsTimerEndsAtTheLastStepWithTheTitleAndMenuInPlace) {
  Harness h;
  // This window is built before Open and becomes the implicit Window1 that the opening finds. It
  // has no Timer1.
  std::make_shared<BareWindow1>()->Constructor();  // the window the opening will find
  h.source().gpus = {ExampleStats()};
  h.Open();
  const std::vector<std::string> lines = h.Lines();
  // With no timer, the opening gets through the title and all five menu entries, nine lines in
  // all, and raises NilObjectException only at the timer step. That exception is the tenth line.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2],
            R"(0 status-item title "Load:12 %   Dec:N Enc:Y  GPU/VRAM:1340/1750 MHz  T:45 C  P:30 W  F:1200 RPM")");
  EXPECT_EQ(lines[8], R"(0 menu 5 item "Quit")");
  EXPECT_EQ(lines[9], "0 exception NilObjectException in Open");
  EXPECT_EQ(h.app().s->menu()->numberOfItems(), 5u);

  h.NewLines();
  h.RunUntil(10000);
  // No timer was started, so running on to 10000 adds no lines and no readings.
  EXPECT_EQ(h.NewLines(), std::vector<std::string>{});
  EXPECT_EQ(h.source().asked.size(), 5u);  // no tick
}

// The count is the number of indices from 0 to 3 that answer; a GPU at index 4 is never probed.
// The GPU read is the highest index that answered. With {gpu, nullptr, gpu}, the count is 2 and
// index 2 is read.
TEST(Opening, CountsTheGpusThatAnswerAndReadsTheHighest) {
  const auto gpu = ExampleStats();
  const struct {
    std::vector<std::shared_ptr<Dictionary>> gpus;
    std::int64_t count;
    std::int64_t read;
  } cases[] = {
      {{gpu, gpu}, 2, 1},
      {{gpu, gpu, gpu, gpu}, 4, 3},
      {{gpu, gpu, gpu, gpu, gpu}, 4, 3},  // a fifth GPU is never counted
      {{gpu, nullptr, gpu}, 2, 2},        // a gap: the highest that answered
      {{nullptr, nullptr, nullptr, gpu}, 1, 3},
  };
  for (const auto& c : cases) {
    Harness h;
    h.source().gpus = c.gpus;
    h.Open();
    EXPECT_EQ(h.app().gpu_count, c.count);
    EXPECT_EQ(h.source().asked, (std::vector<std::int64_t>{0, 1, 2, 3, c.read}));
    ASSERT_NE(h.app().s->menu(), nullptr);
    h.RunUntil(2000);
    EXPECT_EQ(h.source().asked.back(), c.read);  // the tick reads the same GPU
  }
}

// Choosing the entry returns true and sets both maxima to 0, and choosing it again does the same.
// The entry's title is not rewritten, so it keeps showing 45 and 1340, and no line is logged.
TEST(MenuEntries, TheMaximaEntryResetsBothMaximaAndKeepsItsTitle) {
  Harness h;
  h.source().gpus = {ExampleStats()};
  h.Open();
  h.NewLines();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(h.app().maxGPUvalues->UserChoose());
    EXPECT_EQ(h.app().maxGPUCLK, 0);
    EXPECT_EQ(h.app().maxTemp, 0);
    EXPECT_EQ(h.app().maxGPUvalues->Title(), "Max Temp: 45  Max CLK: 1340");
  }
  EXPECT_EQ(h.NewLines(), std::vector<std::string>{});
  EXPECT_FALSE(runtime::Quitting());
}

// Quit marks the runtime as quitting with exit status 0 and does not touch the maxima.
TEST(MenuEntries, QuitQuitsWithZeroAndChangesNothing) {
  Harness h;
  h.source().gpus = {ExampleStats()};
  h.Open();
  h.app().QuitMenu->UserChoose();
  EXPECT_TRUE(runtime::Quitting());
  EXPECT_EQ(runtime::RuntimeExit(), 0);
  EXPECT_EQ(h.app().maxGPUCLK, 1340);
}

TEST(MenuEntries, AnyOtherIdDoesNothing) {
  Harness h;
  h.source().gpus = {ExampleStats()};
  h.Open();
  // Two of these IDs differ from 1 and 2 only above the low 32 bits: (1 << 32) + 1 and (1 << 32) +
  // 2. So does -4294967295, which is -(1 << 32) + 1, so its low 32 bits equal 1. None of them may
  // act as Quit or as the maxima entry, so the full 64-bit ID decides.
  for (std::int64_t id : {std::int64_t{10}, std::int64_t{0}, std::int64_t{3}, std::int64_t{-1},
                          (std::int64_t{1} << 32) + 1, (std::int64_t{1} << 32) + 2,
                          std::int64_t{-4294967295}}) {
    auto entry = std::make_shared<MyCocoamenuitem>();
    entry->ID = id;
    entry->UserChoose();
    EXPECT_EQ(h.app().maxGPUCLK, 1340) << id;
    EXPECT_FALSE(runtime::Quitting()) << id;
  }
  // A separator cannot be chosen.
  EXPECT_FALSE(h.app().s->menu()->itemAtIndex(1)->UserChoose());
}

// A move keeps the value within 500..5000: 9000 gives 5000, and -3 gives 500. 2750.4 gives 2750.
// Each move sets the label first and then the timer period, and logs one line for each.
TEST(Slider, MovingItSetsTheLabelAndThePeriod) {
  Harness h;
  h.source().gpus = {ExampleStats()};
  h.Open();
  h.NewLines();
  MyNSSliderMBS& slider = *h.app().myslider;
  const std::shared_ptr<Timer> timer = Window1::Implicit()->Timer1();
  const struct {
    double to;
    const char* label;
    std::int64_t period;
  } cases[] = {{500, "500 mS", 500}, {5000, "5000 mS", 5000}, {1000, "1000 mS", 1000},
               {9000, "5000 mS", 5000}, {-3, "500 mS", 500}, {2750.4, "2750 mS", 2750}};
  for (const auto& c : cases) {
    slider.UserMove(c.to);
    EXPECT_EQ(h.app().mylabel->text(), c.label);
    EXPECT_EQ(timer->Period(), c.period);
  }
  EXPECT_EQ(h.NewLines(), (std::vector<std::string>{
                              R"(0 label "500 mS")", "0 timer period 500",
                              R"(0 label "5000 mS")", "0 timer period 5000",
                              R"(0 label "1000 mS")", "0 timer period 1000",
                              R"(0 label "5000 mS")", "0 timer period 5000",
                              R"(0 label "500 mS")", "0 timer period 500",
                              R"(0 label "2750 mS")", "0 timer period 2750",
                          }));
}

// Start makes the window and its timer without an opening, so the period is still 2000. This
// slider has no label, so Action raises NilObjectException before it reaches the period, which
// stays 2000.
TEST(Slider, WithoutALabelRaisesBeforeChangingAnything) {
  Harness h;
  h.Start();
  const std::shared_ptr<Timer> timer = Window1::Implicit()->Timer1();
  auto slider = std::make_shared<MyNSSliderMBS>(0, 0, 80, 20);
  slider->maxValue(5000);
  slider->minValue(500);
  slider->UserMove(700);
  EXPECT_EQ(timer->Period(), 2000);
  EXPECT_EQ(h.Lines().back(), "0 exception NilObjectException in MyNSSliderMBS.Action");
}

// The label is set to "700 mS" before the timer is looked up. The bare window has no Timer1, so
// the exception comes after the label has changed.
TEST(Slider, AWindowWithoutItsTimerGetsTheLabelButNoPeriod) {
  Harness h;
  h.Start();
  auto bare = std::make_shared<BareWindow1>();
  bare->Constructor();
  ASSERT_EQ(Window1::Implicit(), bare);
  auto slider = std::make_shared<MyNSSliderMBS>(0, 0, 80, 20);
  slider->mylabel = std::make_shared<NSTextViewMBS>(0, 0, 10, 10);
  slider->maxValue(5000);
  slider->minValue(500);
  slider->UserMove(700);
  EXPECT_EQ(slider->mylabel->text(), "700 mS");
  EXPECT_EQ(h.Lines().back(), "0 exception NilObjectException in MyNSSliderMBS.Action");
}
