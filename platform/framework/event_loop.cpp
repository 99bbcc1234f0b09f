#include "platform/framework/event_loop.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace loop {

namespace {

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

RealClock::RealClock() : start_ns_(MonotonicNs()) {}

Millis RealClock::Now() const { return (MonotonicNs() - start_ns_) / 1'000'000; }

int RealClock::Wait(std::span<pollfd> fds, Millis deadline) {
  // A wait ends after at most this long (about 11 days); the loop then waits
  // again. It also keeps the nanosecond arithmetic below far from overflow.
  constexpr std::int64_t kLongestWaitMs = 1'000'000'000;
  int timeout = -1;
  if (deadline != kNoDeadline) {
    const std::int64_t now_ns = MonotonicNs() - start_ns_;
    if (deadline - now_ns / 1'000'000 > kLongestWaitMs) {
      timeout = static_cast<int>(kLongestWaitMs);
    } else {
      // Round up so that the wait never ends just before the deadline, which
      // would cost a second wake-up for the same event.
      const std::int64_t left_ns = deadline * 1'000'000 - now_ns;
      timeout = left_ns <= 0 ? 0 : static_cast<int>((left_ns + 999'999) / 1'000'000);
    }
  }
  const int n = poll(fds.data(), fds.size(), timeout);
  return n < 0 && errno == EINTR ? 0 : n;
}

void RealClock::Sleep(Millis ms) {
  const std::int64_t end = MonotonicNs() + ms * 1'000'000;
  for (std::int64_t left = end - MonotonicNs(); left > 0; left = end - MonotonicNs()) {
    timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    nanosleep(&ts, nullptr);  // a signal cuts it short; the loop sleeps on
  }
}

int VirtualClock::Wait(std::span<pollfd> fds, Millis deadline) {
  const int n = fds.empty() ? 0 : poll(fds.data(), fds.size(), 0);
  if (n > 0) return n;
  if (deadline != kNoDeadline && deadline > now_) now_ = deadline;
  return 0;
}

void VirtualClock::Sleep(Millis ms) {
  // A pause that would take time past the last moment the clock can tell
  // (--run-for=9223372036854775807, then Close's pause) ends there.
  constexpr Millis kEnd = std::numeric_limits<Millis>::max();
  if (ms > 0) now_ = now_ > kEnd - ms ? kEnd : now_ + ms;
}

EventLoop::EventLoop(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {}

EventLoop::TimerId EventLoop::At(Millis due, Callback fn) {
  const TimerId id = next_id_++;
  timers_.emplace(std::make_pair(due, id), std::move(fn));
  due_of_.emplace(id, due);
  return id;
}

void EventLoop::Cancel(TimerId id) {
  const auto it = due_of_.find(id);
  if (it == due_of_.end()) return;
  timers_.erase({it->second, id});
  due_of_.erase(it);
}

void EventLoop::Watch(int fd, Callback on_readable) {
  Unwatch(fd);
  watched_.push_back({fd, std::move(on_readable)});
}

void EventLoop::Unwatch(int fd) {
  std::erase_if(watched_, [fd](const Watched& w) { return w.fd == fd; });
}

bool EventLoop::RunOnce() {
  const Millis deadline = timers_.empty() ? kNoDeadline : timers_.begin()->first.first;
  if (deadline == kNoDeadline && watched_.empty()) return false;
  if (deadline == kNoDeadline && clock_->IsVirtual()) {
    // Nothing is due and virtual time cannot pass by itself: only input
    // already waiting can still be handled.
    pollfds_.clear();
    for (const Watched& w : watched_) pollfds_.push_back({w.fd, POLLIN, 0});
    if (clock_->Wait(pollfds_, kNoDeadline) <= 0) return false;
  } else {
    pollfds_.clear();
    for (const Watched& w : watched_) pollfds_.push_back({w.fd, POLLIN, 0});
    clock_->Wait(pollfds_, deadline);
  }

  // Input first, in the order the descriptors were watched. A callback may
  // change the watch list, so look each one up again before running it.
  for (const pollfd& p : pollfds_) {
    if (stopped_) return true;
    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    for (Watched& w : watched_) {
      if (w.fd == p.fd) {
        Callback fn = w.on_readable;  // may unwatch itself
        fn();
        break;
      }
    }
  }

  // Then every timer that is due now, including ones that callbacks add for
  // the same moment.
  const Millis now = clock_->Now();
  while (!stopped_ && !timers_.empty() && timers_.begin()->first.first <= now) {
    auto node = timers_.extract(timers_.begin());
    due_of_.erase(node.key().second);
    node.mapped()();
  }
  return true;
}

void EventLoop::RunUntil(Millis deadline) {
  bool reached = false;
  const TimerId mark = At(deadline, [&reached] { reached = true; });
  while (!reached && !stopped_) {
    if (!RunOnce()) break;
  }
  Cancel(mark);
}

void EventLoop::Run() {
  while (!stopped_) {
    if (!RunOnce()) break;
  }
}

}  // namespace loop
