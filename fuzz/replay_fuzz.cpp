// Loads arbitrary text as a replay trace. A trace is either refused with a
// message naming the line and quoting nothing raw that would drive a
// terminal, or answers every question the program can ask.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/safe_to_show.h"
#include "platform/display/transcript.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/exceptions.h"
#include "platform/stats/replay.h"

namespace {

const Variant kKeys[] = {"Core Clock(MHz)", "Temperature(C)", "Device Utilization %",
                         "Memory Clock(MHz)", "Total Power(W)", "Fan Speed(RPM)"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int64_t now = 0;
  stats::LoadedTrace trace = stats::ParseReplay(text, "fuzz.jsonl", [&now] { return now; });
  if (!trace.source) {
    if (trace.error.rfind("fuzz.jsonl:", 0) != 0) std::abort();  // an error names the file
    if (!SafeToShow(trace.error)) std::abort();
    return 0;
  }
  if (!trace.error.empty()) std::abort();
  for (const std::int64_t t : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1500},
                               std::int64_t{1} << 62}) {
    now = t;
    for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{3}}) {
      const auto dict = trace.source->PerformanceStatistics(index);
      if (!dict) continue;
      for (const Variant& key : kKeys) {
        if (!dict->HasKey(key)) continue;
        const Variant& value = dict->Value(key);
        try {
          (void)value.Int64Value();
        } catch (const TypeMismatchException&) {
        }
        // What a display writes must never carry a raw control character
        // (C0, DEL, C1), and it must read back as the text the library
        // writes.
        const std::string text = value.StringValue();
        const std::string quoted = display::JsonString(text);
        if (!SafeToShow(quoted)) std::abort();
        if (nlohmann::json::parse(quoted) !=
            nlohmann::json::parse(nlohmann::json(text).dump(
                -1, ' ', false, nlohmann::json::error_handler_t::replace))) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
