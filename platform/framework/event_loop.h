// The one event loop of the process: a single thread that waits with poll()
// until the next due timer or readable descriptor and then runs its callback.
// Time is read only from the loop's clock, either the real monotonic clock or
// a virtual one that jumps straight to the next due event.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace loop {

// Milliseconds since the clock started.
using Millis = std::int64_t;
inline constexpr Millis kNoDeadline = -1;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Millis Now() const = 0;
  virtual bool IsVirtual() const = 0;
  // Waits until a descriptor in fds is ready or the deadline passes
  // (kNoDeadline: no deadline). Returns poll()'s result.
  virtual int Wait(std::span<pollfd> fds, Millis deadline) = 0;
  // A pause in which no event is handled.
  virtual void Sleep(Millis ms) = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  Millis Now() const override;
  bool IsVirtual() const override { return false; }
  int Wait(std::span<pollfd> fds, Millis deadline) override;
  void Sleep(Millis ms) override;

 private:
  std::int64_t start_ns_;
};

// Never waits: a wait moves time to the deadline at once. Descriptors are
// still polled (without blocking), so signals reach the loop. A pause moves
// time on, but never past the largest Millis.
class VirtualClock final : public Clock {
 public:
  Millis Now() const override { return now_; }
  bool IsVirtual() const override { return true; }
  int Wait(std::span<pollfd> fds, Millis deadline) override;
  void Sleep(Millis ms) override;

 private:
  Millis now_ = 0;
};

class EventLoop {
 public:
  using TimerId = std::uint64_t;
  using Callback = std::function<void()>;

  explicit EventLoop(std::unique_ptr<Clock> clock);
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  Millis Now() const { return clock_->Now(); }
  Clock& clock() { return *clock_; }

  // Runs fn once at clock time `due` (at once if that has passed). Timers due
  // at the same time run in the order they were added.
  TimerId At(Millis due, Callback fn);
  void Cancel(TimerId id);
  bool Pending(TimerId id) const { return due_of_.count(id) != 0; }

  // Runs on_readable whenever fd is readable (or hung up).
  void Watch(int fd, Callback on_readable);
  void Unwatch(int fd);

  // Runs until Stop(); Stop() from a callback ends the loop when it returns.
  void Run();
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

  // A pause on the loop's clock that handles no event.
  void Sleep(Millis ms) { clock_->Sleep(ms); }

  // Runs every event due up to and including clock time `deadline` (events
  // that were already due at `deadline` when called come first), unless
  // Stop() comes earlier.
  void RunUntil(Millis deadline);

  // One turn: waits for the next event and runs what is due. Returns false
  // when there is nothing left that could ever happen.
  bool RunOnce();

 private:
  std::unique_ptr<Clock> clock_;
  std::map<std::pair<Millis, TimerId>, Callback> timers_;
  std::unordered_map<TimerId, Millis> due_of_;
  TimerId next_id_ = 1;
  struct Watched {
    int fd;
    Callback on_readable;
  };
  std::vector<Watched> watched_;
  std::vector<pollfd> pollfds_;
  bool stopped_ = false;
};

}  // namespace loop
