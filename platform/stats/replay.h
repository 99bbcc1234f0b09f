// A statistics source that answers from a recorded trace: JSON Lines, one
// object a line, {"t": MS, "gpus": [ {KEY: VALUE, ...} or null, ... ]}, in
// order of non-decreasing t. At clock time now it answers from the last line
// whose t is not after now.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/stats/source.h"

namespace stats {

struct LoadedTrace {
  std::unique_ptr<StatisticsSource> source;
  std::string error;  // "FILE:LINE: what was wrong", empty when the trace is good
};

LoadedTrace ParseReplay(std::string_view text, const std::string& file_name,
                        std::function<std::int64_t()> now_ms);
LoadedTrace LoadReplay(const std::string& path, std::function<std::int64_t()> now_ms);

}  // namespace stats
