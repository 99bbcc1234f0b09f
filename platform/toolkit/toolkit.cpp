// The toolkit stand-ins' behaviour: plain state, and a report to the display
// whenever something a person can see changes.
#include <cmath>
#include <limits>

#include "platform/display/display.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/Variant.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/runtime.h"
#include "platform/stats/source.h"
#include "platform/toolkit/DelayMBS.h"
#include "platform/toolkit/IORegistryMBS.h"
#include "platform/toolkit/NSMenuMBS.h"
#include "platform/toolkit/NSPopoverMBS.h"
#include "platform/toolkit/NSStatusItemMBS.h"
#include "platform/toolkit/NSViewMBS.h"

namespace {

// Runs fn only while the runtime has a current display; without one the report is dropped, but the
// state change that caused it has already been made.
template <class Fn>
void Report(Fn&& fn) {
  if (display::Display* d = runtime::CurrentDisplay()) fn(*d);
}

// Joins the name runtime::ClassNameOf gives for the object's dynamic type with the event after a
// dot, so a subclass's handler is raised under its own class name.
std::string EventName(const std::type_info& type, const char* event) {
  return runtime::ClassNameOf(type) + "." + event;
}

}  // namespace

// Views -------------------------------------------------------------------

std::shared_ptr<NSColorMBS> NSColorMBS::lightGrayColor() {
  return std::make_shared<NSColorMBS>(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0);
}

void NSViewMBS::addSubview(const std::shared_ptr<NSViewMBS>& view) {
  // weak_from_this() is empty when this view is not owned by a shared_ptr, so the subview then has
  // no superview and never counts as on screen through it.
  NotNil(view).superview_ = std::static_pointer_cast<NSViewMBS>(weak_from_this().lock());
  subviews_.push_back(view);
}

bool NSViewMBS::OnScreen() const {
  // A view is shown by an entry only while that entry is visible and still holds this very view;
  // otherwise it is visible through its superview chain, and a view with neither link is off
  // screen.
  if (const auto item = menu_item_.lock()) return item->OnScreen() && item->view().get() == this;
  if (const auto parent = superview_.lock()) return parent->OnScreen();
  return false;
}

// std::round takes halves away from zero (2.5 gives 3, -2.5 gives -3). Because 2^63 is exactly a
// double, every value from it up saturates to the maximum and only values below -2^63 saturate to
// the minimum, so the cast never sees an out-of-range double.
std::int64_t NSControlMBS::intValue() const {
  const double r = std::round(value_);
  if (std::isnan(r)) return 0;
  if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (r < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

void NSControlMBS::intValue(std::int64_t v) { StoreValue(Constrain(static_cast<double>(v))); }

void NSControlMBS::doubleValue(double v) { StoreValue(Constrain(v)); }

// An unchanged value reports nothing, and only a slider that is on screen tells the display; other
// controls just store.
void NSControlMBS::StoreValue(double v) {
  if (v == value_) return;
  value_ = v;
  if (auto* slider = dynamic_cast<NSSliderMBS*>(this); slider && OnScreen()) {
    Report([slider](display::Display& d) { d.SliderValue(*slider); });
  }
}

// Example with range 0 to 10: 12 gives 10, -3 gives 0, NaN gives 0. When min is above max, any
// number passes unchanged.
double NSSliderMBS::Constrain(double v) const {
  if (std::isnan(v)) return min_;
  if (min_ <= max_) return v < min_ ? min_ : (v > max_ ? max_ : v);
  return v;
}

// Changing a bound re-clamps the current value, e.g. value 8 then maxValue(5) stores 5 and reports
// it if shown.
void NSSliderMBS::minValue(double v) {
  min_ = v;
  StoreValue(Constrain(doubleValue()));
}

void NSSliderMBS::maxValue(double v) {
  max_ = v;
  StoreValue(Constrain(doubleValue()));
}

// The value is stored and reported before Action, so the handler reads the clamped value; Action
// is raised even when the value did not change. self keeps the slider alive during the handler.
void NSSliderMBS::UserMove(double v) {
  doubleValue(v);
  auto self = std::static_pointer_cast<NSSliderMBS>(shared_from_this());
  runtime::RaiseEvent(EventName(typeid(*this), "Action"), [&self] { self->Action(); });
}

void NSTextMBS::text(std::string v) {
  text_ = std::move(v);
  if (OnScreen()) Report([this](display::Display& d) { d.LabelText(*this); });
}

// Menus -------------------------------------------------------------------

void NSMenuItemMBS::CreateSeparator() {
  separator_ = true;
  title_.clear();
  key_equivalent_.clear();
}

void NSMenuItemMBS::CreateMenuItem(std::string title, std::string keyEquivalent) {
  separator_ = false;
  title_ = std::move(title);
  key_equivalent_ = std::move(keyEquivalent);
}

void NSMenuItemMBS::Title(std::string title) {
  title_ = std::move(title);
  if (OnScreen()) Report([this](display::Display& d) { d.MenuItemTitle(*this); });
}

void NSMenuItemMBS::view(std::shared_ptr<NSViewMBS> v) {
  // The old view's back link is cleared first so it stops counting as shown by this entry.
  if (view_) view_->menu_item_.reset();
  view_ = std::move(v);
  if (view_) view_->menu_item_ = weak_from_this();
}

bool NSMenuItemMBS::OnScreen() const {
  const auto m = menu_.lock();
  return m && m->OnScreen();
}

// self keeps the entry alive while its Action handler runs.
bool NSMenuItemMBS::UserChoose() {
  if (separator_) return false;
  auto self = shared_from_this();
  runtime::RaiseEvent(EventName(typeid(*this), "Action"), [&self] { self->Action(); });
  return true;
}

void NSMenuMBS::addItem(const std::shared_ptr<NSMenuItemMBS>& item) {
  NotNil(item).menu_ = weak_from_this();
  items_.push_back(item);
}

std::shared_ptr<NSMenuItemMBS> NSMenuMBS::itemAtIndex(std::size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

// Matches by address: the second entry gives 2, an entry of another menu gives 0.
std::size_t NSMenuMBS::Position(const NSMenuItemMBS& item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == &item) return i + 1;
  }
  return 0;
}

bool NSMenuMBS::OnScreen() const {
  const auto s = status_item_.lock();
  return s && s->OnScreen() && s->menu().get() == this;
}

// Status item -------------------------------------------------------------

bool NSStatusItemMBS::CreateMenu() {
  // A second call while shown reports nothing; after Close the item is shown again and reported
  // anew.
  if (shown_ && !closed_) return true;
  shown_ = true;
  closed_ = false;
  auto self = shared_from_this();
  Report([&self](display::Display& d) { d.StatusItemShown(self); });
  return true;
}

// An item that is not shown is left alone, so Close reports at most once.
void NSStatusItemMBS::Close() {
  if (!OnScreen()) return;
  closed_ = true;
  Report([this](display::Display& d) { d.StatusItemClosed(*this); });
}

void NSStatusItemMBS::Title(std::string title) {
  title_ = std::move(title);
  if (OnScreen()) Report([this](display::Display& d) { d.StatusItemTitle(*this); });
}

void NSStatusItemMBS::menu(std::shared_ptr<NSMenuMBS> m) {
  // The old menu loses its link here, so it and its entries stop counting as on screen.
  if (menu_) menu_->status_item_.reset();
  menu_ = std::move(m);
  if (menu_) menu_->status_item_ = weak_from_this();
  if (OnScreen()) Report([this](display::Display& d) { d.StatusItemMenu(*this); });
}

// Shared methods ----------------------------------------------------------

bool NSPopoverMBS::available() { return !runtime::CurrentOptions().no_popovers; }

void DelayMBS(double time) {
  // The negated test also refuses NaN. Times are capped at a day and rounded to whole
  // milliseconds: 1.5 sleeps 1500 ms, 0.0004 sleeps 0 ms. Without an event loop nothing waits.
  if (!(time > 0)) return;
  constexpr double kLongest = 24.0 * 3600.0;  // a day; beyond that is a mistake
  const double seconds = time < kLongest ? time : kLongest;
  if (loop::EventLoop* ev = runtime::Loop()) ev->Sleep(static_cast<loop::Millis>(std::llround(seconds * 1000.0)));
}

std::shared_ptr<Dictionary> IORegistryMBS::PerformanceStatistics(std::int64_t index) {
  // With no source chosen every index gives nullptr, as for a missing GPU.
  stats::StatisticsSource* source = runtime::CurrentSource();
  return source ? source->PerformanceStatistics(index) : nullptr;
}
