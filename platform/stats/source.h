// Where IORegistryMBS.PerformanceStatistics gets its answers: the runtime
// chooses one source at start-up.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/framework/Dictionary.h"

namespace stats {

class StatisticsSource {
 public:
  virtual ~StatisticsSource() = default;
  // A new dictionary for the GPU at index, or nullptr when there is no such
  // GPU (negative indices included). Every call gives a fresh dictionary.
  virtual std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t index) = 0;
};

}  // namespace stats
