// How the status item, its menu and message boxes reach a person. The
// toolkit and the framework report every visible change here; a display
// turns user input back into the toolkit's user operations (choosing an
// entry, moving the slider) or the framework's Quit, never into calls of the
// program's own code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MenuBar;
class NSStatusItemMBS;
class NSMenuItemMBS;
class NSSliderMBS;
class NSTextMBS;

namespace loop {
class EventLoop;
}

namespace display {

class Display {
 public:
  virtual ~Display() = default;

  // The loop exists and the application is about to open: watch input here.
  virtual void Start(loop::EventLoop& /*loop*/) {}

  virtual void MenuBarInstalled(const MenuBar& bar) = 0;
  virtual void StatusItemShown(const std::shared_ptr<NSStatusItemMBS>& item) = 0;
  virtual void StatusItemTitle(const NSStatusItemMBS& item) = 0;
  // A menu was attached: the whole menu is now visible under the item.
  virtual void StatusItemMenu(const NSStatusItemMBS& item) = 0;
  virtual void StatusItemClosed(const NSStatusItemMBS& item) = 0;
  // An entry of the attached menu was retitled.
  virtual void MenuItemTitle(const NSMenuItemMBS& item) = 0;
  // A text view inside the attached menu changed its text.
  virtual void LabelText(const NSTextMBS& label) = 0;
  // A slider inside the attached menu changed its value or range.
  virtual void SliderValue(const NSSliderMBS& slider) = 0;
  virtual void TimerEnabled(bool enabled) = 0;
  virtual void TimerPeriod(std::int64_t period_ms) = 0;
  // Modal: returns once the person has dismissed the box.
  virtual void MessageBox(const std::string& text) = 0;
  // Something the statistics source has to tell the person, such as that
  // it found no GPU; an empty text withdraws it.
  virtual void Notice(std::string_view /*text*/) {}
  // An exception that nothing caught ended the named event's handler.
  virtual void Exception(std::string_view name, std::string_view event) = 0;
  // The last report of the process.
  virtual void Exit(int code) = 0;
  // The terminal changed its size (SIGWINCH).
  virtual void Resized() {}
  // The process goes on after it was stopped (Ctrl-Z, then fg: SIGCONT).
  virtual void Resumed() {}
  // Undo whatever the display did to the terminal; called on every exit path.
  virtual void Finish() {}
};

}  // namespace display
