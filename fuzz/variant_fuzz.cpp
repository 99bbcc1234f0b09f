// Runs the variant conversions on arbitrary text and doubles. Each gives its
// documented value or raises TypeMismatchException; text a conversion
// writes reads back as the same value.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/framework/Variant.h"
#include "platform/framework/exceptions.h"

namespace {

void CheckInteger(std::int64_t v) {
  if (StringToInt64(ToText(v)) != v) std::abort();
  if (Variant(ToText(v)).Int64Value() != v) std::abort();
  if (Str(v) != ToText(v)) std::abort();
}

void CheckDouble(double d) {
  const std::string text = DoubleToString(d);
  if (std::isfinite(d)) {
    double back = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    if (ec != std::errc() || end != text.data() + text.size() || back != d) std::abort();
  }
  try {
    const std::int64_t i = DoubleToInt64(d);
    if (!std::isfinite(d) || std::trunc(d) != static_cast<double>(i)) std::abort();
    CheckInteger(i);
  } catch (const TypeMismatchException&) {
    if (std::isfinite(d) && std::fabs(d) < 9.2e18) std::abort();
  }
  if (!(Variant(d) == Variant(d))) std::abort();  // a NaN equals a NaN
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    CheckInteger(StringToInt64(text));
  } catch (const TypeMismatchException&) {
  }
  const Variant as_string{std::string(text)};
  if (as_string.StringValue() != text) std::abort();
  try {
    (void)as_string.Int64Value();
  } catch (const TypeMismatchException&) {
  }
  try {
    (void)Str(0, text);
    if (!text.empty()) std::abort();  // only the empty format is known
  } catch (const UnsupportedFormatException&) {
  }
  if (size >= sizeof(double)) {
    double d = 0;
    std::memcpy(&d, data, sizeof d);
    CheckDouble(d);
    std::int64_t i = 0;
    std::memcpy(&i, data, sizeof i);
    CheckInteger(i);
  }
  return 0;
}
