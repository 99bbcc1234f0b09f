// The hidden window, its sampling timer, packed property lists and timers.
#include <gtest/gtest.h>

#include "platform/framework/Timer.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/property_list.h"
#include "sampler/Window1.h"
#include "tests/harness.h"

using testing_support::Harness;

namespace {

// Keeps, in their original order, the lines that contain the text anywhere.
std::vector<std::string> Grep(const std::vector<std::string>& lines, std::string_view what) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (l.find(what) != std::string::npos) out.push_back(l);
  }
  return out;
}

// Records the settings a list applies.
class Recorder : public PropertyTarget {
 public:
  // The static table gives a name, type and setter for each property. The list applier matches
  // setting names against it, and every entry routes to Record.
  std::span<const Property> Properties() const override {
    static const Property kProperties[] = {
        {"Count", PropertyType::kInteger, Record},
        {"Flag", PropertyType::kBoolean, Record},
        {"Name", PropertyType::kString, Record},
        {"Tint", PropertyType::kColor, Record},
    };
    return kProperties;
  }
  // One entry per applied setting, in the order the list applied them.
  std::vector<std::string> applied;

 private:
  // Turns the held alternative into text; a color is recorded only as "color", not by its bytes.
  static void Record(PropertyTarget& t, const PropertyValue& v) {
    auto& self = static_cast<Recorder&>(t);
    if (const auto* i = std::get_if<std::int64_t>(&v)) self.applied.push_back(std::to_string(*i));
    if (const auto* b = std::get_if<bool>(&v)) self.applied.push_back(*b ? "true" : "false");
    if (const auto* s = std::get_if<std::string>(&v)) self.applied.push_back(*s);
    if (std::holds_alternative<ColorBytes>(v)) self.applied.push_back("color");
  }
};

}  // namespace

// Implicit hands back the same window on every call, registered under "Window1.Window1". Its one
// control is the timer, which runs in multiple mode and stays off until something enables it.
TEST(Window1, OneWindowWithOneTimerThatIsNotYetEnabled) {
  Harness h;
  const std::shared_ptr<Window1> first = Window1::Implicit();
  const std::shared_ptr<Window1> second = Window1::Implicit();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(runtime::GetImplicitWindow("Window1.Window1"), first);
  EXPECT_EQ(first->ControlCount(), 1u);

  const std::shared_ptr<Timer> timer = first->Timer1();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer, first->Timer1());
  EXPECT_EQ(timer->Name(), "Timer1");
  EXPECT_EQ(timer->Window(), first);
  EXPECT_EQ(timer->Mode(), Timer::kModeMultiple);
  EXPECT_EQ(timer->Period(), 2000);
  EXPECT_FALSE(timer->Enabled());

  // The window's settings, applied and hidden.
  EXPECT_FALSE(first->Visible);
  // These values come from applying the window's packed settings list.
  EXPECT_EQ(first->Width, 10);
  EXPECT_EQ(first->Height, 10);
  EXPECT_EQ(first->MinWidth, 64);
  EXPECT_EQ(first->Title, "VORELKA");
  EXPECT_EQ(first->MacProcId, 0);
  EXPECT_FALSE(first->FullScreenButton);
  EXPECT_EQ(first->BackColor, (ColorBytes{0xff, 0xff, 0xff, 0x00}));
  EXPECT_TRUE(first->MenuBarVisible);
}

// Each entry is a name, a space and then a value whose width depends on the property type. A
// string value is a 4-byte length followed by its characters.
TEST(Window1, TheSettingListsAreWholeAndExact) {
  // Every setting of the window's list names a property of the window, and
  // applying it reads the list to its end.
  std::vector<std::string> names;
  const std::string& list = Window1::WindowSettings();
  std::size_t pos = 0;
  // The widths follow the order of PropertyType: Integer 8, Boolean 1, String unused here, Color
  // 4. The error messages in the malformed-list test confirm the 8 and 1.
  const std::size_t widths[] = {8, 1, 0, 4};  // by PropertyType; strings by length
  Window window;
  while (pos < list.size()) {
    const std::size_t space = list.find(' ', pos);
    ASSERT_NE(space, std::string::npos);
    names.emplace_back(list.substr(pos, space - pos));
    pos = space + 1;
    const Window::Property* prop = nullptr;
    // Names match without regard to case, so "MacProcID" finds the window's property even if it is
    // spelled in another case.
    for (const auto& p : window.Properties()) {
      std::string lower_a(p.name), lower_b(names.back());
      for (auto* s : {&lower_a, &lower_b}) {
        for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (lower_a == lower_b) prop = &p;
    }
    // An unknown name stops the walk, since its value width would then be unknown.
    ASSERT_NE(prop, nullptr) << names.back();
    if (prop->type == PropertyType::kString) {
      // Skips the 4-byte length and the characters, taking the length from the first length byte.
      pos += 4 + static_cast<unsigned char>(list[pos]);
    } else {
      pos += widths[static_cast<int>(prop->type)];
    }
  }
  // Ending exactly at the list's size shows that no entry overruns the list and no stray bytes
  // follow it.
  EXPECT_EQ(pos, list.size());
  EXPECT_EQ(names.size(), 22u);
  EXPECT_EQ(names.front(), "Width");
  EXPECT_EQ(names[14], "MacProcID");
  EXPECT_EQ(names.back(), "MenuBarVisible");
  // The runtime parser must accept the same list the walk above checked.
  EXPECT_NO_THROW(runtime::SetProperties(window, list));

  // Byte for byte. Each setting is its own literal, so that no hex escape
  // runs into the name after it.
  using namespace std::string_literals;
  // The s suffix makes std::string literals that keep embedded zero bytes, where a plain literal
  // would end at the first zero.
  EXPECT_EQ(list, "Width \x0a\0\0\0\0\0\0\0"s
                  "Height \x0a\0\0\0\0\0\0\0"s
                  "MinWidth \x40\0\0\0\0\0\0\0"s
                  "MinHeight \x40\0\0\0\0\0\0\0"s
                  "MaxWidth \x00\x7d\0\0\0\0\0\0"s  // 32000
                  "MaxHeight \x00\x7d\0\0\0\0\0\0"s
                  "Frame \0\0\0\0\0\0\0\0"s
                  "Title \x07\0\0\0VORELKA"s
                  "CloseButton \x01"s
                  "Resizeable \x01"s
                  "MaximizeButton \x01"s
                  "MinimizeButton \x01"s
                  "FullScreenButton \0"s
                  "Composite \0"s
                  "MacProcID \0\0\0\0\0\0\0\0"s
                  "FullScreen \0"s
                  "LiveResize \x01"s
                  "Placement \0\0\0\0\0\0\0\0"s
                  "Visible \0"s
                  "HasBackColor \0"s
                  "BackColor \xff\xff\xff\x00"s
                  "MenuBarVisible \x01"s);

  const std::string& timer = Window1::TimerSettings();
  EXPECT_EQ(timer.size(), 28u);
  // The explicit length of 28 is needed because the literal contains zero bytes.
  EXPECT_EQ(timer, std::string("Mode \x02\0\0\0\0\0\0\0Period \xd0\x07\0\0\0\0\0\0", 28));
}

TEST(Window1, TheTimerReachesTheTickEveryPeriodAndFollowsANewPeriod) {
  Harness h;
  // With no state, every tick throws NilObjectException, which the harness logs with the time of
  // the tick.
  h.Start();  // an application with no state: each tick ends at once
  const std::shared_ptr<Timer> timer = Window1::Implicit()->Timer1();
  timer->Enabled(true);
  // Enabled at time 0 with a 2000 ms period, the timer ticks at 2000, 4000 and 6000 before 6500.
  h.RunUntil(6500);
  EXPECT_EQ(Grep(h.Lines(), "exception"),
            (std::vector<std::string>{"2000 exception NilObjectException in Timer1.Action",
                                      "4000 exception NilObjectException in Timer1.Action",
                                      "6000 exception NilObjectException in Timer1.Action"}));

  // A new period restarts the interval from the moment it is set.
  h.NewLines();
  // The new period counts from 7000, so ticks fall at 7700 and 8400 rather than on the old 2000 ms
  // schedule.
  h.loop().At(7000, [&] { Window1::Implicit()->Timer1()->Period(700); });
  h.RunUntil(8500);
  EXPECT_EQ(h.NewLines(), (std::vector<std::string>{
                              "7000 timer period 700",
                              "7700 exception NilObjectException in Timer1.Action",
                              "8400 exception NilObjectException in Timer1.Action"}));
  // Ticks neither add controls nor replace the timer.
  EXPECT_EQ(Window1::Implicit()->ControlCount(), 1u);
  EXPECT_EQ(Window1::Implicit()->Timer1(), timer);
}

// The first tick at 2000 sleeps 5000 ms, so its handler returns at 7000. The ticks due at 4000 and
// 6000 are dropped, not replayed in a burst, and the schedule resumes 2000 ms after the return, at
// 9000 and then 11000.
TEST(Timer, DropsTicksMissedWhileAHandlerRanLong) {
  Harness h;
  Timer timer;
  timer.Period(2000);
  std::vector<loop::Millis> ticks;
  timer.AddActionHandler([&](Timer&) {
    ticks.push_back(h.loop().Now());
    if (ticks.size() == 1) h.loop().Sleep(5000);  // a handler that runs long
  });
  timer.Enabled(true);
  h.RunUntil(12000);
  EXPECT_EQ(ticks, (std::vector<loop::Millis>{2000, 9000, 11000}));
}

// A single-mode timer fires once and then disables itself, and a timer in off mode never fires
// even while enabled. A zero period counts as 1 ms, giving 1000 ticks in 1000 ms.
TEST(Timer, ModesAndOddPeriods) {
  Harness h;
  Timer single;
  single.Mode(Timer::kModeSingle);
  single.Period(100);
  int single_ticks = 0;
  single.AddActionHandler([&](Timer&) { ++single_ticks; });
  single.Enabled(true);

  Timer off;
  off.Mode(Timer::kModeOff);
  int off_ticks = 0;
  off.AddActionHandler([&](Timer&) { ++off_ticks; });
  off.Enabled(true);

  Timer zero;
  zero.Period(0);  // taken as 1 ms, never a busy loop
  int zero_ticks = 0;
  zero.AddActionHandler([&](Timer&) { ++zero_ticks; });
  zero.Enabled(true);

  h.RunUntil(1000);
  EXPECT_EQ(single_ticks, 1);
  EXPECT_FALSE(single.Enabled());
  EXPECT_EQ(off_ticks, 0);
  EXPECT_EQ(zero_ticks, 1000);
}

// Settings are applied in list order, and a name given twice is applied twice. An empty string is
// a valid value.
TEST(PropertyList, AppliesEverySettingByNameWithoutRegardToCase) {
  Recorder r;
  const std::string list = PropertyListBuilder()
                               .Integer("count", -2)
                               .Boolean("FLAG", true)
                               .String("Name", "")
                               .String("name", "VORELKA")
                               .Color("Tint", {1, 2, 3, 4})
                               .bytes();
  runtime::SetProperties(r, list);
  EXPECT_EQ(r.applied, (std::vector<std::string>{"-2", "true", "", "VORELKA", "color"}));
}

// A malformed list throws UnsupportedFormatException with the prefix "property list: ", the
// setting's name and the byte offset where it starts. Settings before the bad one stay applied.
TEST(PropertyList, RefusesAMalformedListNamingTheSettingAndOffset) {
  // "Count" plus the space is 6 bytes and the integer is 8 more, so 14 bytes, which is why later
  // errors fall at offset 14.
  const std::string good = PropertyListBuilder().Integer("Count", 1).bytes();  // 14 bytes
  const struct {
    std::string list;
    std::string error;
    std::size_t applied;  // settings applied before the error
  } cases[] = {
      {good + "Flag", "setting \"Flag\" at byte offset 14: truncated: no space and no value after the name", 1},
      {good + "Count \x01\x02", "setting \"Count\" at byte offset 14: truncated: the value needs 8 bytes at offset 20, 2 left", 1},
      {"Flag ", "setting \"Flag\" at byte offset 0: truncated: the value needs 1 bytes at offset 5, 0 left", 0},
      {std::string("Flag \x02", 6), "setting \"Flag\" at byte offset 0: a Boolean must be 0 or 1, not 2 (byte offset 5)", 0},
      {std::string("Name \x05\0\0\0abc", 12), "setting \"Name\" at byte offset 0: truncated: the value needs 5 bytes at offset 9, 3 left", 0},
      {std::string("Name \xff\xff\xff\xff", 9), "setting \"Name\" at byte offset 0: truncated: the value needs 4294967295 bytes at offset 9, 0 left", 0},
      {std::string("Name \x01\0", 7), "setting \"Name\" at byte offset 0: truncated: the value needs 4 bytes at offset 5, 2 left", 0},
      {good + "Colour \x01\x02\x03\x04", "setting \"Colour\" at byte offset 14: no such property", 1},
      {" \x01", "setting \"\" at byte offset 0: the name is empty", 0},
      {"Fl\x1b[2Jag \x01", "setting \"Fl\\x1b[2Jag\" at byte offset 0: the name is not plain ASCII", 0},
  };
  for (const auto& c : cases) {
    Recorder r;
    try {
      runtime::SetProperties(r, c.list);
      // Reached only when the list was accepted without any throw.
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const UnsupportedFormatException& e) {
      EXPECT_EQ(e.what(), "property list: " + c.error);
    }
    // The number of applied settings is checked whether or not the list threw.
    EXPECT_EQ(r.applied.size(), c.applied) << c.error;
  }
}
