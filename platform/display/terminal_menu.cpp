/*
 * Tracks which entry of the status menu is selected in the terminal and turns keys into menu
 * operations. Handle first calls Check, so a selection left behind by a changed or vanished menu
 * is moved or the menu closed. It then dispatches on the key: quitting, opening, moving, choosing,
 * closing, or nudging a slider. Open, Next and Select skip separators through Selectable. SliderOf
 * searches an entry's view tree for the first slider.
 */
#include "platform/display/terminal_menu.h"

#include "platform/display/terminal_text.h"
#include "platform/framework/runtime.h"
#include "platform/toolkit/NSMenuMBS.h"
#include "platform/toolkit/NSViewMBS.h"

namespace display::term {

namespace {

// Depth-first: each subview is tested before its own subviews, and both before the next sibling;
// null subviews are skipped.
std::shared_ptr<NSSliderMBS> FindSlider(const NSViewMBS& view) {
  for (const auto& sub : view.subviews()) {
    if (auto slider = std::dynamic_pointer_cast<NSSliderMBS>(sub)) return slider;
    if (sub) {
      if (auto inner = FindSlider(*sub)) return inner;
    }
  }
  return nullptr;
}

// An index counts only when the menu returns an entry for it and that entry is not a separator.
bool Selectable(const NSMenuMBS& menu, std::size_t index) {
  const auto entry = menu.itemAtIndex(index);
  return entry && !entry->isSeparatorItem();
}

}  // namespace

std::shared_ptr<NSSliderMBS> SliderOf(const NSMenuItemMBS& entry) {
  return entry.view() ? FindSlider(*entry.view()) : nullptr;
}

std::size_t MenuKeys::Next(const NSMenuMBS& menu, std::size_t from, int step) const {
  // Going up past entry 0 wraps to a huge index, which ends the search.
  for (std::size_t i = from + static_cast<std::size_t>(step); i < menu.numberOfItems();
       i += static_cast<std::size_t>(step)) {
    // From 3 in a five-entry menu with step -1, this tries 2, 1 and 0 and then stops; there is no
    // wrap to the far end, so Down on the last entry stays put.
    if (Selectable(menu, i)) return i;
  }
  return from;
}

void MenuKeys::Open(const NSMenuMBS* menu) {
  // Cleared first so that a null menu, or one with only separators, leaves the menu closed with
  // selected_ unchanged.
  open_ = false;
  if (!menu) return;
  for (std::size_t i = 0; i < menu->numberOfItems(); ++i) {
    if (Selectable(*menu, i)) {
      open_ = true;
      selected_ = i;
      return;
    }
  }
}

void MenuKeys::Select(const NSMenuMBS& menu, std::size_t index) {
  if (Selectable(menu, index)) selected_ = index;
}

void MenuKeys::Choose(const NSMenuMBS& menu, std::size_t index) {
  const auto entry = menu.itemAtIndex(index);
  // A missing or separator entry does nothing and leaves the menu open; the result of UserChoose
  // is not used.
  if (!entry || entry->isSeparatorItem()) return;
  open_ = false;
  entry->UserChoose();
}

void MenuKeys::Check(const NSMenuMBS* menu) {
  if (!open_) return;
  if (!menu) {
    open_ = false;
  } else if (!Selectable(*menu, selected_)) {
    Open(menu);
  }
}

void MenuKeys::Handle(Key key, const NSMenuMBS* menu) {
  // After this, an open menu implies a non-null menu whose selected entry can be selected, which
  // the cases below rely on.
  Check(menu);
  if (key == Key::kQuit) {
    Quit(0);
    return;
  }
  if (!open_) {
    // While closed, only Down and Enter open the menu; every other key is dropped.
    if (key == Key::kDown || key == Key::kEnter) Open(menu);
    return;
  }
  switch (key) {
    case Key::kDown:
      selected_ = Next(*menu, selected_, +1);
      break;
    case Key::kUp:
      selected_ = Next(*menu, selected_, -1);
      break;
    case Key::kEnter:
      Choose(*menu, selected_);
      break;
    case Key::kEscape:
      open_ = false;
      break;
    case Key::kLeft:
    case Key::kRight:
      // Only an entry that shows a slider reacts; for a range of 0 to 100, SliderStep gives 2, so
      // Right adds 2 to the current value.
      if (const auto slider = SliderOf(*menu->itemAtIndex(selected_))) {
        const double step = SliderStep(slider->minValue(), slider->maxValue());
        if (step == 0) break;  // nowhere to move
        slider->UserMove(slider->doubleValue() + (key == Key::kRight ? step : -step));
      }
      break;
    case Key::kQuit:
    case Key::kOther:
      break;
  }
}

}  // namespace display::term
