#include "platform/stats/amdgpu.h"

namespace stats {

namespace {

class NoGpus final : public StatisticsSource {
 public:
  std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t) override { return nullptr; }
};

}  // namespace

std::unique_ptr<StatisticsSource> MakeAmdgpuSource(std::string, std::function<std::int64_t()>) {
  return std::make_unique<NoGpus>();
}

}  // namespace stats
