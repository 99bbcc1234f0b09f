// Where IORegistryMBS.PerformanceStatistics gets its answers: the runtime
// chooses one source at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/framework/Dictionary.h"

namespace stats {

class StatisticsSource {
 public:
  virtual ~StatisticsSource() = default;
  // A new dictionary for the GPU at index, or nullptr when there is no such
  // GPU (negative indices included). Every call gives a fresh dictionary.
  virtual std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t index) = 0;

  // Where the source tells the person something about the machine, such as
  // that it found no GPU; the runtime hands it to the display. An empty text
  // withdraws what was said, once it is no longer true.
  using NoticeFn = std::function<void(std::string_view text)>;
  void SetNotice(NoticeFn notice) { notice_ = std::move(notice); }

 protected:
  void Notice(std::string_view text) const {
    if (notice_) notice_(text);
  }

 private:
  NoticeFn notice_;
};

}  // namespace stats
