// The status menu as a person works it in the terminal: which entry is
// selected, and what each key does. Keys become the toolkit's user
// operations (choosing an entry, moving the slider) or the framework's Quit.
#pragma once

#include <cstddef>
#include <memory>

class NSMenuMBS;
class NSMenuItemMBS;
class NSSliderMBS;

namespace display::term {

enum class Key { kUp, kDown, kLeft, kRight, kEnter, kEscape, kQuit, kOther };

// The first slider in the entry's view, if it shows one.
std::shared_ptr<NSSliderMBS> SliderOf(const NSMenuItemMBS& entry);

class MenuKeys {
 public:
  bool IsOpen() const { return open_; }
  // The selected entry (0-based) while the menu is open.
  std::size_t Selected() const { return selected_; }

  // Opens the menu with its first entry that is not a separator selected.
  // A menu without such an entry stays closed.
  void Open(const NSMenuMBS* menu);
  void Close() { open_ = false; }
  // Selects the entry, unless it is a separator or missing.
  void Select(const NSMenuMBS& menu, std::size_t index);
  // The menu is closed first, as choosing does, then the entry's Action runs.
  void Choose(const NSMenuMBS& menu, std::size_t index);
  // After the menu changed or went away: the selection stays on an entry
  // that can be selected, or the menu closes.
  void Check(const NSMenuMBS* menu);

  void Handle(Key key, const NSMenuMBS* menu);

 private:
  // The next entry from `from` in direction step (+1 or -1) that is not a
  // separator; `from` itself when there is none.
  std::size_t Next(const NSMenuMBS& menu, std::size_t from, int step) const;

  bool open_ = false;
  std::size_t selected_ = 0;
};

}  // namespace display::term
