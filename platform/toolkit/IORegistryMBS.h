#pragma once

#include <cstdint>
#include <memory>

#include "platform/framework/Dictionary.h"

class IORegistryMBS {
 public:
  // A fresh statistics dictionary for the GPU at index, or nullptr when
  // there is no such GPU (-1 included).
  static std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t index = 0);
};
