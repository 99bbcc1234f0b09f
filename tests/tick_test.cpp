// The sampling tick driven directly, where a run of the program cannot
// reach: after Close has dropped the status item.
#include <gtest/gtest.h>

#include "app/MyCocoamenuitem.h"
#include "sampler/Window1.h"
#include "tests/harness.h"

using testing_support::ExampleStats;
using testing_support::Harness;

TEST(Tick, AfterCloseTheMaximaStillFollowARiseButNoTitleIsSet) {
  Harness h;
  h.source().gpus = {ExampleStats()};
  h.Open();
  const std::shared_ptr<NSStatusItemMBS> item = h.app().s;
  const std::string title = item->Title();
  h.Close();
  ASSERT_EQ(h.app().s, nullptr);
  h.NewLines();

  auto hotter = ExampleStats();
  hotter->Value("Core Clock(MHz)", 1800);
  hotter->Value("HWChannel UVDDec | Commands Submitted", 2);
  h.source().gpus = {hotter};
  h.RunUntil(h.loop().Now() + 2000);  // the next tick

  VORELKA& app = h.app();
  EXPECT_EQ(app.gpuclk, 1800);
  EXPECT_EQ(app.maxGPUCLK, 1800);
  EXPECT_EQ(app.dec_load, "Y");
  EXPECT_EQ(app.maxGPUvalues->Title(), "Max Temp: 45  Max CLK: 1800");
  EXPECT_EQ(item->Title(), title);
  // The entry is off screen now, so only the exception is reported.
  EXPECT_EQ(h.NewLines(), (std::vector<std::string>{
                              "2000 exception NilObjectException in Timer1.Action"}));
}

TEST(Tick, ReadsGpuCountAndTheApplicationAnewEachTime) {
  Harness h;
  h.source().gpus = {ExampleStats(), nullptr};
  h.Open();
  // A later change of the GPU read is followed by the next tick.
  h.source().gpus = {ExampleStats(), ExampleStats()};
  h.app().gpu_index = 1;
  h.RunUntil(2000);
  EXPECT_EQ(h.source().asked.back(), 1);
}
