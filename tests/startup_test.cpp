// The application object, start-up and shut-down, and the menu bar.
#include <gtest/gtest.h>

#include "app/Menu.h"
#include "app/VORELKA.h"
#include "app/startup.h"
#include "platform/display/transcript.h"
#include "platform/framework/exceptions.h"
#include "tests/harness.h"

using testing_support::Harness;

// App gives nothing until the harness starts the program, then the same shared pointer the runtime
// holds on every call. Before Open, the counters are zero, every widget pointer is null and both
// load strings are empty.
TEST(Startup, AppGivesTheOneObjectWithEmptyStateBeforeOpen) {
  Harness h;
  EXPECT_EQ(App(), nullptr);  // nothing registered yet
  h.Start();
  const std::shared_ptr<VORELKA> app = App();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(App(), app);
  EXPECT_EQ(runtime::GetAppObject(), app);
  EXPECT_EQ(app->gpu_count, 0);
  EXPECT_EQ(app->gpuclk, 0);
  EXPECT_EQ(app->gputemp, 0);
  EXPECT_EQ(app->maxGPUCLK, 0);
  EXPECT_EQ(app->maxTemp, 0);
  EXPECT_EQ(app->s, nullptr);
  EXPECT_EQ(app->QuitMenu, nullptr);
  EXPECT_EQ(app->myslider, nullptr);
  EXPECT_EQ(app->myview, nullptr);
  EXPECT_EQ(app->mylabel, nullptr);
  EXPECT_EQ(app->maxGPUvalues, nullptr);
  EXPECT_EQ(app->Enc_load, "");
  EXPECT_EQ(app->dec_load, "");
}

// A registered object that is only an Application, not a VORELKA, makes App throw rather than
// return a pointer.
TEST(Startup, AppRefusesARunningApplicationOfAnotherClass) {
  Harness h;
  runtime::RuntimeRegisterAppObject(std::make_shared<Application>());
  EXPECT_THROW(App(), TypeMismatchException);
}

// Start sets version 0.8.1, with no non-release number, stage code 0, and an empty long version
// and package info.
TEST(Startup, SetsTheVersionData) {
  Harness h;
  h.Start();
  const VORELKA& app = h.app();
  EXPECT_EQ(app.MajorVersion(), 0);
  EXPECT_EQ(app.MinorVersion(), 8);
  EXPECT_EQ(app.BugVersion(), 1);
  EXPECT_EQ(app.NonReleaseVersion(), 0);
  EXPECT_EQ(app.StageCode(), 0);
  EXPECT_EQ(app.ShortVersion(), "0.8.1");
  EXPECT_EQ(app.LongVersion(), "");
  EXPECT_EQ(app.PackageInfo(), "");
}

// The bar installed at start is the one Menu::Implicit gives, and the display records it once, at
// time 0, by the two menu names.
TEST(Startup, InstallsAMenuBarOfTwoEmptyMenus) {
  Harness h;
  h.Start();
  const std::shared_ptr<::MenuBar>& bar = h.app().MenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar, Menu::Implicit());
  ASSERT_EQ(bar->Count(), 2u);
  const char* names[] = {"UntitledMenu3", "UntitledMenu4"};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto menu = bar->Item(i);
    EXPECT_EQ(menu->Name(), names[i]);
    EXPECT_EQ(menu->Text(), "");
    EXPECT_EQ(menu->KeyboardShortcut(), "");
    EXPECT_FALSE(menu->AutoEnable());
    EXPECT_TRUE(menu->Visible());
    EXPECT_EQ(menu->Count(), 0u);
  }
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{R"(0 menubar "UntitledMenu3" "UntitledMenu4")"}));

  // A second request builds nothing.
  EXPECT_EQ(Menu::Implicit(), bar);
  // Still two menus, so the repeated request did not add the menus to the bar again.
  EXPECT_EQ(bar->Count(), 2u);
}

namespace {

// Untitled0 throws, and Untitled1 counts its runs so the test can see whether building went on
// past the failure.
class FailingMenu : public Menu {
 public:
  void Untitled0() override { throw InvalidArgumentException("no menus today"); }
  void Untitled1() override { ++untitled1_runs; }
  int untitled1_runs = 0;
};

}  // namespace

// After the throw, nothing was added, Untitled1 never ran, and the failed bar was not kept as the
// implicit instance.
TEST(Startup, AMenuBarThatFailsToBuildIsNotKept) {
  Harness h;
  std::shared_ptr<FailingMenu> failing;
  // The factory stores the new object in failing, so the test can inspect it after Implicit
  // throws.
  EXPECT_THROW(Menu::Implicit([&] { return failing = std::make_shared<FailingMenu>(); }),
               InvalidArgumentException);
  EXPECT_EQ(failing->Count(), 0u);
  EXPECT_EQ(failing->untitled1_runs, 0);
  EXPECT_EQ(Menu::_implicitInstance, nullptr);
  // The next request starts again from a new object.
  EXPECT_EQ(Menu::Implicit()->Count(), 2u);
}

namespace {

// A display that cannot show a menu bar: start-up fails while installing it.
class RefusingDisplay : public display::Display {
 public:
  // The log is held by reference and must outlive the display; fails_to_report makes the exception
  // report itself throw.
  explicit RefusingDisplay(std::vector<std::string>& log, bool fails_to_report = false)
      : log_(log), fails_to_report_(fails_to_report) {}
  // Throwing here makes start-up fail while the menu bar is being installed.
  void MenuBarInstalled(const ::MenuBar&) override {
    throw InvalidArgumentException("no menu bar here");
  }
  void StatusItemShown(const std::shared_ptr<NSStatusItemMBS>&) override {}
  void StatusItemTitle(const NSStatusItemMBS&) override {}
  void StatusItemMenu(const NSStatusItemMBS&) override {}
  void StatusItemClosed(const NSStatusItemMBS&) override {}
  void MenuItemTitle(const NSMenuItemMBS&) override {}
  void LabelText(const NSTextMBS&) override {}
  void SliderValue(const NSSliderMBS&) override {}
  void TimerEnabled(bool) override {}
  void TimerPeriod(std::int64_t) override {}
  void MessageBox(const std::string&) override {}
  // Records each report so the test can check where it falls relative to the exit and finish
  // entries.
  void Exception(std::string_view name, std::string_view event) override {
    if (fails_to_report_) throw std::bad_alloc();
    log_.push_back("exception " + std::string(name) + " in " + std::string(event));
  }
  void Exit(int code) override { log_.push_back("exit " + std::to_string(code)); }
  void Finish() override { log_.push_back("finish"); }

 private:
  std::vector<std::string>& log_;
  bool fails_to_report_;
};

}  // namespace

// Start-up throws while installing the bar. The app object is never registered, the loop never
// runs, and the report, the exit with status 1 and finish come in that order.
TEST(Startup, AFailureWhileBuildingTheAppReachesTheUnhandledPathAndExits) {
  std::vector<std::string> log;
  testing_support::Options options;
  options.display = std::make_unique<RefusingDisplay>(log);
  Harness h(std::move(options));
  bool loop_ran = false;
  // An event at time 0 would run as soon as the loop started, so loop_ran tells whether the loop
  // ran at all.
  h.loop().At(0, [&] { loop_ran = true; });

  EXPECT_EQ(startup::Process(), 1);

  EXPECT_EQ(runtime::GetAppObject(), nullptr);  // never registered
  EXPECT_FALSE(loop_ran);
  EXPECT_EQ(runtime::RuntimeExit(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"exception InvalidArgumentException in Main", "exit 1",
                                           "finish"}));
}

// The report of the failure fails too: what escapes the start-up driver
// does not end the process before the finalisers and the exit status.
TEST(Startup, AnExceptionWhileReportingAnotherStillEndsThroughTheFinalizers) {
  std::vector<std::string> log;
  testing_support::Options options;
  options.display = std::make_unique<RefusingDisplay>(log, true);
  Harness h(std::move(options));

  EXPECT_EQ(startup::Process(), 1);
  // No exception line is logged because the report threw, yet exit 1 and finish still follow.
  EXPECT_EQ(log, (std::vector<std::string>{"exit 1", "finish"}));
}

// With popovers off, Close finds no status item: the clock stays at 0 and nothing is written.
TEST(Shutdown, CloseWithoutAStatusItemReturnsAtOnce) {
  testing_support::Options no_popovers;
  no_popovers.popovers = false;
  Harness h(std::move(no_popovers));
  h.Open();
  // Drops the lines the opening wrote, so only what Close writes is compared.
  h.NewLines();
  h.Close();
  EXPECT_EQ(h.loop().Now(), 0);  // no pause
  EXPECT_EQ(h.app().s, nullptr);
  EXPECT_EQ(h.NewLines(), std::vector<std::string>{});
}

// The closed line carries time 0 while the clock reads 200 afterwards, so the item leaves the
// screen before the 200 ms pause.
TEST(Shutdown, CloseTakesTheItemOutPausesThenDropsIt) {
  Harness h;
  h.source().gpus = {testing_support::ExampleStats()};
  h.Open();
  const std::shared_ptr<NSStatusItemMBS> item = h.app().s;
  ASSERT_NE(item, nullptr);
  const auto menu = item->menu();
  h.NewLines();

  h.Close();
  EXPECT_EQ(h.loop().Now(), 200);  // the pause, on the loop's clock
  EXPECT_EQ(h.app().s, nullptr);
  EXPECT_FALSE(item->OnScreen());
  EXPECT_EQ(h.NewLines(), std::vector<std::string>{"0 status-item closed"});
  // Everything else stays.
  EXPECT_NE(h.app().maxGPUvalues, nullptr);
  EXPECT_EQ(item->menu(), menu);

  h.Close();  // a second Close does nothing
  // The clock has not moved, so the second Close skipped the pause.
  EXPECT_EQ(h.loop().Now(), 200);
}

TEST(Shutdown, CloseAfterAnOpeningThatFailedStillClosesTheItem) {
  Harness h;  // no GPU: the opening ends after the status item exists
  h.Open();
  ASSERT_NE(h.app().s, nullptr);
  h.Close();
  EXPECT_EQ(h.app().s, nullptr);
  // Even when the opening stopped early, Close pauses the full 200 ms.
  EXPECT_EQ(h.loop().Now(), 200);
}
