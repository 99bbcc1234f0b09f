/*
 * Implements the variant's integer and text conversions and its key equality. StringToInt64 first
 * tries a whole number with from_chars and falls back to a Double parse, so both paths end in
 * DoubleToInt64's range check. Error messages quote the input through Quoted, which shortens long
 * text.
 */
#include "platform/framework/Variant.h"

#include <charconv>
#include <cmath>

#include "platform/framework/exceptions.h"

namespace {

// Only spaces and tabs are trimmed; a newline stays and makes the text fail to parse.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) {
  // For a 50-character text, the message holds the first 40 characters followed by three dots.
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  out.append(s.substr(0, kShown));
  if (s.size() > kShown) out += "...";
  return out + "\"";
}

}  // namespace

std::int64_t DoubleToInt64(double d) {
  // 2^63 is exact as a double; every double in [-2^63, 2^63) truncates to a
  // value that fits. NaN fails both comparisons.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
    throw TypeMismatchException("the number " + DoubleToString(d) +
                                " does not fit a 64-bit integer");
  }
  return static_cast<std::int64_t>(d);
}

std::int64_t StringToInt64(std::string_view text) {
  const std::string_view t = TrimSpaces(text);
  std::string_view digits = t;
  bool signed_ok = true;
  // from_chars accepts a leading minus but not a plus, so a plus is removed here by hand.
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    signed_ok = !digits.empty() && digits.front() != '-';  // "+-5" is no number
  }
  if (signed_ok && !digits.empty()) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // When every character was read, a range error means a whole number too large for 64 bits,
    // such as "9223372036854775808".
    if (end == digits.data() + digits.size()) {
      if (ec == std::errc()) return value;
      throw TypeMismatchException("the text " + Quoted(text) + " is outside the 64-bit range");
    }
    // Not a whole number: a decimal number converts as a Double does.
    double d = 0;
    // For "12.7", the integer parse stopped at the dot; read as a double it is 12.7, which
    // truncates to 12, while "1e3" gives 1000.
    const auto [dend, dec] = std::from_chars(digits.data(), digits.data() + digits.size(), d,
                                             std::chars_format::general);
    // from_chars also reads "inf" and "nan", and the finiteness test sends those to the
    // not-a-number error.
    if (dec == std::errc() && dend == digits.data() + digits.size() && std::isfinite(d)) {
      return DoubleToInt64(d);
    }
  }
  throw TypeMismatchException("the text " + Quoted(text) + " is not a number");
}

std::string DoubleToString(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // The shortest round-trip text of any double, such as "-2.2250738585072014e-308", fits well
  // within 32 characters.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

std::int64_t Variant::Int64Value() const {
  switch (Type()) {
    case Kind::kNil:
      throw TypeMismatchException("a nil value has no integer value");
    case Kind::kBoolean:
      return std::get<bool>(v_) ? 1 : 0;
    case Kind::kInteger:
      return std::get<std::int64_t>(v_);
    case Kind::kDouble:
      return DoubleToInt64(std::get<double>(v_));
    case Kind::kString:
      return StringToInt64(std::get<std::string>(v_));
  }
  return 0;
}

std::string Variant::StringValue() const {
  switch (Type()) {
    case Kind::kNil:
      return {};
    case Kind::kBoolean:
      return std::get<bool>(v_) ? "True" : "False";
    case Kind::kInteger:
      return ToText(std::get<std::int64_t>(v_));
    case Kind::kDouble:
      return DoubleToString(std::get<double>(v_));
    case Kind::kString:
      return std::get<std::string>(v_);
  }
  return {};
}

bool operator==(const Variant& a, const Variant& b) {
  // Dictionary lookups compare keys this way many times a tick: one test of
  // the kind, then the value, without the generic visit of std::variant.
  if (a.v_.index() != b.v_.index()) return false;
  // The indexes are equal, so the other variant's get_if cannot be null here.
  if (const auto* x = std::get_if<std::string>(&a.v_)) return *x == *std::get_if<std::string>(&b.v_);
  if (const auto* x = std::get_if<std::int64_t>(&a.v_)) return *x == *std::get_if<std::int64_t>(&b.v_);
  if (const auto* x = std::get_if<double>(&a.v_)) {
    const double y = *std::get_if<double>(&b.v_);
    // Plain == makes NaN unequal to itself; treating two NaNs as equal lets a NaN key be found
    // again.
    return *x == y || (std::isnan(*x) && std::isnan(y));
  }
  if (const auto* x = std::get_if<bool>(&a.v_)) return *x == *std::get_if<bool>(&b.v_);
  return true;  // both nil
}

std::string ToText(std::int64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::string Str(std::int64_t value, std::string_view format) {
  if (!format.empty()) {
    // Any nonempty format throws, so Str(5, "0") is an error while Str(5) gives "5".
    throw UnsupportedFormatException("Str supports only the empty format, not " +
                                     Quoted(format));
  }
  return ToText(value);
}
