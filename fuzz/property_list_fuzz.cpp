// Applies arbitrary packed property lists to a window and to a timer whose
// loop is running, then lets the timer tick with whatever settings it got.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/display/transcript.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/property_list.h"
#include "platform/framework/runtime.h"
#include "platform/stats/source.h"

namespace {

void Apply(PropertyTarget& target, std::string_view list) {
  try {
    runtime::SetProperties(target, list);
  } catch (const UnsupportedFormatException&) {
    // Refused with a message: the expected answer to a malformed list.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);

  // Without a host: a timer has no loop to arm in and must cope.
  {
    runtime::Reset();
    auto window = std::make_shared<Window>();
    Apply(*window, list);
    Timer timer;
    Apply(timer, list);
  }

  // With a host whose clock has already moved, so that a huge Period meets a
  // non-zero now.
  runtime::Host host;
  host.loop = std::make_unique<loop::EventLoop>(std::make_unique<loop::VirtualClock>());
  host.display = display::MakeTranscript([](std::string_view) { return true; });
  loop::EventLoop& ev = *host.loop;
  runtime::Install(std::move(host));
  ev.At(1000, [] {});
  ev.RunOnce();
  {
    auto window = std::make_shared<Window>();
    Apply(*window, list);
    Timer timer;
    int ticks = 0;
    timer.AddActionHandler([&ticks](Timer&) { ++ticks; });
    Apply(timer, list);
    for (int turn = 0; turn < 4 && ev.RunOnce(); ++turn) {
    }
  }
  runtime::Reset();
  return 0;
}
