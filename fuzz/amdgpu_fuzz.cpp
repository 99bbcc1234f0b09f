// libFuzzer target: every parser of the amdgpu source over the same bytes.
// Besides the sanitizers' checks, a parsed value must keep the promises the
// parsers make (no made-up or out-of-range values).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stats/amdgpu_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace stats::amdgpu;

  if (const auto v = ParseDecimalValue(text)) {
    // Only "[-]digits\n" gives a value.
    if (text.back() != '\n') __builtin_trap();
    const bool negative = text.front() == '-';
    if ((*v < 0) != negative && *v != 0) __builtin_trap();
  }
  if (const auto mhz = ParseDpmCurrentMhz(text)) {
    if (*mhz < 0 || text.find('*') == std::string_view::npos) __builtin_trap();
  }
  if (const auto client = ParseFdinfo(text)) {
    if (client->pdev.empty() || client->dec_ns < 0 || client->enc_ns < 0 || client->enc_1_ns < 0) {
      __builtin_trap();
    }
    if (text.find("drm-client-id:") == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
