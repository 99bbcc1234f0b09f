// The framework's variant: one value of one of five kinds (nil, Boolean,
// Integer, Double, String), and the conversions the program relies on.
//
// Conversion rules, the same everywhere:
//
// Int64Value()
//   nil      -> TypeMismatchException (there is no value to give)
//   Boolean  -> 1 for true, 0 for false
//   Integer  -> the value
//   Double   -> truncated toward zero; NaN, infinities and values outside
//               [-2^63, 2^63) raise TypeMismatchException
//   String   -> leading and trailing spaces and tabs are ignored; an optional
//               sign and decimal digits give that value (outside the 64-bit
//               range: TypeMismatchException); a decimal number with a
//               fraction or exponent ("12.7", "1e3") converts as a Double
//               does; anything else, the empty string included, raises
//               TypeMismatchException
//
// StringValue()
//   nil      -> "" (empty)
//   Boolean  -> "True" or "False"
//   Integer  -> plain decimal, "-" for negative values, no grouping
//   Double   -> the shortest decimal text that reads back as the same value
//               ("30", "12.5", "1e+300"); "NaN", "Infinity", "-Infinity"
//   String   -> the text unchanged
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

class Variant {
 public:
  enum class Kind { kNil, kBoolean, kInteger, kDouble, kString };

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool b) : v_(b) {}
  Variant(std::int64_t i) : v_(i) {}
  Variant(int i) : v_(std::int64_t{i}) {}
  Variant(double d) : v_(d) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}
  Variant(const char* s) : v_(std::string(s)) {}

  Kind Type() const { return static_cast<Kind>(v_.index()); }
  bool IsNil() const { return Type() == Kind::kNil; }

  std::int64_t Int64Value() const;
  std::string StringValue() const;

  // Same kind and same value; a NaN equals a NaN, so any variant can be a key.
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string> v_;
};

// Conversions the program uses by name.
std::int64_t DoubleToInt64(double d);       // the Double rule above
std::int64_t StringToInt64(std::string_view text);  // the String rule above
std::string DoubleToString(double d);

// Decimal text of an integer, no locale.
std::string ToText(std::int64_t value);
// Decimal text of an integer; the empty format is the only one the program
// uses, and any other is refused with UnsupportedFormatException.
std::string Str(std::int64_t value, std::string_view format = {});
