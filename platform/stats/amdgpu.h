// Statistics of the machine's AMD GPUs, read from the files of the Linux
// amdgpu driver under ROOT/sys and ROOT/proc.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/stats/amdgpu_io.h"
#include "platform/stats/source.h"

namespace stats {

// now_ms is the event loop's clock; it paces the rebuilding of the index of
// DRM clients (at most once every 5 seconds).
std::unique_ptr<StatisticsSource> MakeAmdgpuSource(std::string root,
                                                   std::function<std::int64_t()> now_ms);

// The same over other system calls (tests and the benchmark count them).
std::unique_ptr<StatisticsSource> MakeAmdgpuSource(std::string root,
                                                   std::function<std::int64_t()> now_ms,
                                                   std::shared_ptr<amdgpu::SysIo> io);

}  // namespace stats
