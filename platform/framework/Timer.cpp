#include "platform/framework/Timer.h"

#include <limits>

#include "platform/display/display.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/runtime.h"

namespace {

std::int64_t Interval(std::int64_t period) { return period < 1 ? 1 : period; }

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The moment one interval after `from`. A Period can be any Integer, so a
// sum past the clock's range means never rather than wrapping into the past.
std::int64_t After(std::int64_t from, std::int64_t period) {
  const std::int64_t interval = Interval(period);
  return from > kNever - interval ? kNever : from + interval;
}

}  // namespace

Timer::~Timer() { Disarm(); }

std::span<const PropertyTarget::Property> Timer::Properties() const {
  static const Property kProperties[] = {
      {"Mode", PropertyType::kInteger,
       [](PropertyTarget& t, const PropertyValue& v) {
         static_cast<Timer&>(t).Mode(std::get<std::int64_t>(v));
       }},
      {"Period", PropertyType::kInteger,
       [](PropertyTarget& t, const PropertyValue& v) {
         static_cast<Timer&>(t).Period(std::get<std::int64_t>(v));
       }},
      {"Enabled", PropertyType::kBoolean,
       [](PropertyTarget& t, const PropertyValue& v) {
         static_cast<Timer&>(t).Enabled(std::get<bool>(v));
       }},
  };
  return kProperties;
}

void Timer::Mode(std::int64_t mode) {
  if (mode == mode_) return;
  const bool was_running = Running();
  mode_ = mode;
  if (!Running()) {
    Disarm();
  } else if (!was_running) {
    if (loop::EventLoop* ev = runtime::Loop()) Arm(After(ev->Now(), period_));
  }
}

void Timer::Period(std::int64_t period_ms) {
  if (period_ms == period_) return;
  period_ = period_ms;
  if (display::Display* d = runtime::CurrentDisplay()) d->TimerPeriod(period_);
  if (Running()) {
    if (loop::EventLoop* ev = runtime::Loop()) Arm(After(ev->Now(), period_));
  }
}

void Timer::Enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (display::Display* d = runtime::CurrentDisplay()) d->TimerEnabled(enabled_);
  if (Running()) {
    if (loop::EventLoop* ev = runtime::Loop()) Arm(After(ev->Now(), period_));
  } else {
    Disarm();
  }
}

void Timer::AddActionHandler(std::function<void(Timer&)> handler) {
  handlers_.push_back(std::move(handler));
}

void Timer::Arm(std::int64_t due) {
  Disarm();
  loop::EventLoop* ev = runtime::Loop();
  // A tick due never is not put on the loop: on a virtual clock that has
  // reached the end of time it would be due at once, again and again.
  if (!ev || due == kNever) return;
  due_ = due;
  armed_ = ev->At(due, [this] { Fire(); });
  armed_generation_ = runtime::HostGeneration();
}

void Timer::Disarm() {
  if (armed_ == 0) return;
  // A timer that outlives its loop has nothing left to cancel.
  loop::EventLoop* ev = runtime::Loop();
  if (ev && armed_generation_ == runtime::HostGeneration()) ev->Cancel(armed_);
  armed_ = 0;
}

void Timer::Fire() {
  armed_ = 0;
  const std::int64_t fired_due = due_;
  if (mode_ == kModeSingle) Enabled(false);

  const std::string event = (Name().empty() ? std::string("Timer") : Name()) + ".Action";
  runtime::RaiseEvent(event, [this] {
    for (const auto& handler : handlers_) handler(*this);
  });

  // A handler may have re-armed the timer (a new Period) or stopped it.
  if (armed_ != 0 || !Running()) return;
  loop::EventLoop* ev = runtime::Loop();
  if (!ev) return;
  std::int64_t next = After(fired_due, period_);
  if (next <= ev->Now()) next = After(ev->Now(), period_);
  Arm(next);
}
