/*
 * Builds the single hidden Window1 that holds one timer control, "Timer1", and turns each of its
 * actions into a tick reading. Implicit returns the window the runtime has registered as
 * "Window1.Window1", or makes and constructs one. Layout applies the packed window settings.
 * CreateControls adds the timer, applies the timer settings, and binds the timer's action to
 * Timer1_Action.
 */
#include "sampler/Window1.h"

#include "app/reading.h"
#include "platform/framework/exceptions.h"

std::shared_ptr<Window1> Window1::Implicit() {
  std::shared_ptr<Window> window = runtime::GetImplicitWindow("Window1.Window1");
  if (!window) {
    auto created = std::make_shared<Window1>();
    // Constructor runs before the cast below, so a newly made window is set up before anyone gets
    // it.
    created->Constructor();
    window = created;
  }
  auto window1 = std::dynamic_pointer_cast<Window1>(window);
  // An existing implicit window of another class is refused with an exception instead of being
  // returned as nullptr.
  if (!window1) throw TypeMismatchException("the implicit Window1 is of another class");
  return window1;
}

const std::string& Window1::WindowSettings() {
  // The function-local static is built once, on first call; every later call returns that same
  // packed string.
  static const std::string kSettings = PropertyListBuilder()
                                           .Integer("Width", 10)
                                           .Integer("Height", 10)
                                           .Integer("MinWidth", 64)
                                           .Integer("MinHeight", 64)
                                           .Integer("MaxWidth", 32000)
                                           .Integer("MaxHeight", 32000)
                                           .Integer("Frame", 0)
                                           .String("Title", "VORELKA")
                                           .Boolean("CloseButton", true)
                                           .Boolean("Resizeable", true)
                                           .Boolean("MaximizeButton", true)
                                           .Boolean("MinimizeButton", true)
                                           .Boolean("FullScreenButton", false)
                                           .Boolean("Composite", false)
                                           .Integer("MacProcID", 0)
                                           .Boolean("FullScreen", false)
                                           .Boolean("LiveResize", true)
                                           .Integer("Placement", 0)
                                           .Boolean("Visible", false)
                                           .Boolean("HasBackColor", false)
                                           .Color("BackColor", {0xff, 0xff, 0xff, 0x00})
                                           .Boolean("MenuBarVisible", true)
                                           .bytes();
  return kSettings;
}

const std::string& Window1::TimerSettings() {
  static const std::string kSettings =
      PropertyListBuilder().Integer("Mode", 2).Integer("Period", 2000).bytes();
  return kSettings;
}

void Window1::Layout() { runtime::SetProperties(*this, WindowSettings()); }

void Window1::CreateControls() { CreateControls0(); }

void Window1::CreateControls0() {
  std::shared_ptr<Timer> control = New<Timer>();
  AddControl("Timer1", control);
  // The local pointer is dropped, and the timer is looked up again by name, so the settings go to
  // whatever control the window holds as "Timer1".
  control.reset();
  runtime::SetProperties(NotNil(std::dynamic_pointer_cast<Timer>(ControlByName("Timer1"))),
                         TimerSettings());
  const std::shared_ptr<Timer> timer = std::dynamic_pointer_cast<Timer>(ControlByName("Timer1"));
  // Bound weakly: the timer must not keep its window alive.
  std::weak_ptr<Window> self = weak_from_this();
  // The handler captures only a weak pointer: once the window is gone, lock yields null and the
  // tick is ignored. The static cast needs no check because self was taken from this Window1.
  NotNil(timer).AddActionHandler([self](Timer& sender) {
    if (auto window = std::static_pointer_cast<Window1>(self.lock())) window->Timer1_Action(sender);
  });
}

std::shared_ptr<Timer> Window1::Timer1() {
  return std::dynamic_pointer_cast<Timer>(ControlByName("Timer1"));
}

// The sender is unused; each action takes one reading of kind kTick.
void Window1::Timer1_Action(Timer& /*sender*/) { TakeReading(ReadingKind::kTick); }
