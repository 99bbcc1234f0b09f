// Variants, their conversions, and the dictionary.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/framework/Dictionary.h"
#include "platform/framework/Variant.h"
#include "platform/framework/exceptions.h"

namespace {

// The two int64 bounds are used as exact round-trip values, and as the edges past which conversion
// must fail.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

}  // namespace

// Each case either converts or throws. Doubles truncate toward zero, so 12.9 gives 12, -12.9 gives
// -12 and -0.5 gives 0. Strings may carry surrounding whitespace, one sign, a fraction or an
// exponent, with "12.7" giving 12 and "1e3" giving 1000. Trailing text, doubled signs, hex, "nan",
// "inf" and values outside the int64 range all throw.
TEST(Variant, ToInteger) {
  const struct {
    Variant value;
    // When this is empty, the conversion is expected to throw instead of returning a number.
    std::optional<std::int64_t> expected;  // nullopt: TypeMismatchException
  } cases[] = {
      {Variant(), std::nullopt},
      {Variant(true), 1},
      {Variant(false), 0},
      {Variant(kMin), kMin},
      {Variant(kMax), kMax},
      {Variant(12.9), 12},
      {Variant(-12.9), -12},
      {Variant(-0.5), 0},
      {Variant(9223372036854774784.0), 9223372036854774784},  // largest double below 2^63
      {Variant(-9223372036854775808.0), kMin},
      {Variant(9223372036854775808.0), std::nullopt},  // 2^63
      {Variant(1e300), std::nullopt},
      {Variant(std::nan("")), std::nullopt},
      {Variant(std::numeric_limits<double>::infinity()), std::nullopt},
      {Variant(-std::numeric_limits<double>::infinity()), std::nullopt},
      {Variant("1340"), 1340},
      {Variant("  -45\t"), -45},
      {Variant("+7"), 7},
      {Variant("12.7"), 12},
      {Variant("1e3"), 1000},
      {Variant("9223372036854775807"), kMax},
      {Variant("9223372036854775808"), std::nullopt},
      {Variant("-9223372036854775809"), std::nullopt},
      {Variant(""), std::nullopt},
      {Variant("   "), std::nullopt},
      {Variant("n/a"), std::nullopt},
      {Variant("12 MHz"), std::nullopt},
      {Variant("+-5"), std::nullopt},
      {Variant("--5"), std::nullopt},
      {Variant("0x10"), std::nullopt},
      {Variant("nan"), std::nullopt},
      {Variant("inf"), std::nullopt},
      {Variant("1e400"), std::nullopt},
  };
  for (const auto& c : cases) {
    // The value's text is taken before converting, so a failure message names the case that
    // failed.
    const std::string shown = c.value.StringValue();
    if (c.expected) {
      EXPECT_EQ(c.value.Int64Value(), *c.expected) << shown;
    } else {
      EXPECT_THROW(c.value.Int64Value(), TypeMismatchException) << shown;
    }
  }
}

TEST(Variant, ToString) {
  const struct {
    Variant value;
    std::string expected;
  } cases[] = {
      {Variant(), ""},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(std::int64_t{0}), "0"},
      {Variant(kMin), "-9223372036854775808"},
      {Variant(1234567), "1234567"},  // no grouping
      {Variant(30.0), "30"},
      {Variant(12.5), "12.5"},
      {Variant(-0.25), "-0.25"},
      {Variant(1e300), "1e+300"},
      {Variant(std::nan("")), "NaN"},
      {Variant(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {Variant(" 12 \x1b[2J"), " 12 \x1b[2J"},  // as delivered
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.StringValue(), c.expected);
}

TEST(Variant, TextOfIntegers) {
  EXPECT_EQ(ToText(-45), "-45");
  EXPECT_EQ(ToText(kMax), "9223372036854775807");
  EXPECT_EQ(Str(1000), "1000");
  EXPECT_EQ(Str(2750, ""), "2750");
  // Str with an empty format behaves like plain Str, but a grouping format is refused rather than
  // ignored.
  EXPECT_THROW(Str(5, "#,###"), UnsupportedFormatException);
}

// Keys are Variants, so the integer 1 and a NaN each work as keys.
TEST(Dictionary, ValueByKey) {
  Dictionary d;
  d.Value("Core Clock(MHz)", 1340);
  d.Value(Variant(1), "one");
  // The NaN key is found again by the lookup below, even though NaN never compares equal to itself
  // with ==.
  d.Value(Variant(std::nan("")), "nan");
  EXPECT_EQ(d.Value("Core Clock(MHz)").Int64Value(), 1340);
  EXPECT_EQ(d.Value(Variant(1)).StringValue(), "one");
  EXPECT_EQ(d.Value(Variant(std::nan(""))).StringValue(), "nan");
  // Keys are compared by kind and value: the string "1" is another key.
  EXPECT_THROW(d.Value("1"), KeyNotFoundException);
  EXPECT_THROW(d.Value("core clock(mhz)"), KeyNotFoundException);

  // Setting an existing key replaces its value, so the count stays at three.
  d.Value("Core Clock(MHz)", 1400);
  EXPECT_EQ(d.KeyCount(), 3u);
  EXPECT_EQ(d.Value("Core Clock(MHz)").Int64Value(), 1400);
}
