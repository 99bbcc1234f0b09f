// Statistics of the machine's AMD GPUs, read from the files of the Linux
// amdgpu driver under ROOT/sys and ROOT/proc.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/stats/source.h"

namespace stats {

std::unique_ptr<StatisticsSource> MakeAmdgpuSource(std::string root,
                                                   std::function<std::int64_t()> now_ms);

}  // namespace stats
