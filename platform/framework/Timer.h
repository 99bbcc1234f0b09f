// The framework's timer. Its Action event is raised from the event loop on
// the loop's clock.
//
// Timing rules:
// - Enabling a timer (or raising a single timer's Mode) starts an interval of
//   Period milliseconds from that moment.
// - Setting a different Period on an enabled timer restarts the interval:
//   the next Action comes Period milliseconds after the change. Setting the
//   Period it already has changes nothing.
// - A repeating timer keeps its cadence: each tick is due Period after the one
//   before. When a handler ran so long that the next tick is already overdue,
//   the missed ticks are dropped and the next one comes Period after the
//   handler returned; there is never a burst of catch-up ticks.
// - A Period below 1 ms is taken as 1 ms.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/framework/Control.h"

class Timer : public Control {
 public:
  static constexpr std::int64_t kModeOff = 0;
  static constexpr std::int64_t kModeSingle = 1;
  static constexpr std::int64_t kModeMultiple = 2;

  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() override;

  std::int64_t Mode() const { return mode_; }
  void Mode(std::int64_t mode);
  std::int64_t Period() const { return period_; }
  void Period(std::int64_t period_ms);
  bool Enabled() const { return enabled_; }
  void Enabled(bool enabled);

  // Connects a handler to Action: from then on each tick calls it with this
  // timer.
  void AddActionHandler(std::function<void(Timer&)> handler);

  // Mode and Period (Integer) and Enabled (Boolean).
  std::span<const Property> Properties() const override;

 private:
  void Arm(std::int64_t due);
  void Disarm();
  void Fire();
  bool Running() const { return enabled_ && mode_ != kModeOff; }

  std::int64_t mode_ = kModeMultiple;
  std::int64_t period_ = 1000;
  bool enabled_ = false;
  std::uint64_t armed_ = 0;  // the loop's timer id, 0 when none
  std::uint64_t armed_generation_ = 0;
  std::int64_t due_ = 0;
  std::vector<std::function<void(Timer&)>> handlers_;
};
