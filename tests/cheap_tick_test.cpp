// The shortcuts that keep a tick cheap must not change what they give.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/display/transcript.h"
#include "platform/framework/Dictionary.h"

namespace {

// Copies share their entries until one is written; each must then see only
// its own writes, whichever copy writes first.
TEST(CheapTick, DictionaryCopiesStayIndependent) {
  Dictionary original;
  original.Value("Temperature(C)", 45);
  Dictionary copy = original;
  copy.Value("Temperature(C)", 47);
  copy.Value("Fan Speed(RPM)", 1200);
  EXPECT_EQ(original.Value("Temperature(C)").Int64Value(), 45);
  EXPECT_FALSE(original.HasKey("Fan Speed(RPM)"));

  Dictionary second = copy;
  copy.Value("Temperature(C)", 50);  // the first copy writes, the second keeps
  EXPECT_EQ(second.Value("Temperature(C)").Int64Value(), 47);
  EXPECT_EQ(copy.Value("Temperature(C)").Int64Value(), 50);
  EXPECT_EQ(second.KeyCount(), 2u);
  EXPECT_EQ(Dictionary().KeyCount(), 0u);
}

// Plain text skips the JSON library; the result must be the library's.
TEST(CheapTick, JsonStringMatchesTheLibrary) {
  for (const std::string s : {"", "Load:40 %   Dec:Y", "say \"hi\"", "back\\slash", "tab\there",
                              "\x1b[2J", "del\x7f", "caf\xc3\xa9", "bad\xff utf-8", "~ ! @"}) {
    EXPECT_EQ(display::JsonString(s),
              nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        << s;
  }
}

}  // namespace
