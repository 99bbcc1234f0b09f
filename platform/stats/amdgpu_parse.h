// Pure parsers for the text that the Linux amdgpu driver writes into its
// sysfs files and into DRM fdinfo. None of them allocates more than its
// result, none has undefined behaviour on any input, and none makes a value
// up: text that does not have the expected form gives no value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stats::amdgpu {

// A sysfs value file: an optional '-', decimal digits, one newline, nothing
// else ("1340000000\n"). A value outside the 64-bit range gives nothing.
std::optional<std::int64_t> ParseDecimalValue(std::string_view text);

// A pp_dpm_sclk / pp_dpm_mclk list: one level a line, the current one marked
// with '*':
//   "0: 500Mhz\n1: 1340Mhz *\n"         levels
//   "0: 400Mhz\n1: 1187Mhz *\n2: 2100Mhz\n"   fine-grained: min, current, max
//   "S: 0Mhz *\n0: 500Mhz\n"            deep sleep
//   "1340Mhz *\n"                       a current value without a level
// The unit is the driver's "Mhz" (any letter case). Gives the MHz of the
// first marked line; nothing when no line is marked or any line is malformed.
std::optional<std::int64_t> ParseDpmCurrentMhz(std::string_view text);

// What one DRM fdinfo file says about its client.
struct FdinfoClient {
  std::string pdev;          // "0000:03:00.0"
  std::uint64_t client_id = 0;
  // Cumulative busy time of the engines in ns; a line the driver leaves out
  // (it does when the engine was never used) counts as 0.
  std::int64_t dec_ns = 0;
  std::int64_t enc_ns = 0;
  std::int64_t enc_1_ns = 0;
};

// The fdinfo of a file descriptor ("key:\tvalue" lines). Gives nothing when
// drm-pdev or drm-client-id is missing (not a DRM client), when one of the
// lines it uses is malformed or repeated, or when the text is not whole
// lines. Lines it does not use are ignored.
std::optional<FdinfoClient> ParseFdinfo(std::string_view text);

}  // namespace stats::amdgpu
