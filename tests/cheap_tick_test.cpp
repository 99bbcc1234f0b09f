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
                              "\x1b[2J", "caf\xc3\xa9", "bad\xff utf-8", "~ ! @"}) {
    EXPECT_EQ(display::JsonString(s),
              nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        << s;
  }
}

// DEL and the C1 controls drive a terminal as the C0 ones do; the library
// leaves them raw, the transcript escapes them, and the text stays the same.
TEST(CheapTick, JsonStringEscapesTheControlsBeyondAscii) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"del\x7f", R"("del\u007f")"},
      {"a\x7f" "b\xc2\x9b" "31mc", R"("a\u007fb\u009b31mc")"},
      {"\xc2\x80\xc2\x9f", R"("\u0080\u009f")"},
      {"\xc2\xa0 \xc2\xa9 caf\xc3\xa9", "\"\xc2\xa0 \xc2\xa9 caf\xc3\xa9\""},  // printable: as is
      // Characters whose continuation bytes lie in 0x80 to 0x9F, as the C1
      // controls' second bytes do, under other lead bytes: as is.
      {"12\xe2\x82\xac", "\"12\xe2\x82\xac\""},              // U+20AC, the euro sign
      {"\xc4\x80", "\"\xc4\x80\""},                            // U+0100
      {"\xe0\xa2\x80", "\"\xe0\xa2\x80\""},                    // U+0880
      {"\xf0\x9f\x98\x80 ok", "\"\xf0\x9f\x98\x80 ok\""},      // U+1F600, four bytes
      {"lone \xc2", "\"lone \xef\xbf\xbd\""},  // not UTF-8: replaced, not escaped
  };
  for (const auto& c : cases) {
    const std::string quoted = display::JsonString(c.in);
    EXPECT_EQ(quoted, c.out) << c.in;
    EXPECT_EQ(nlohmann::json::parse(quoted),
              nlohmann::json::parse(
                  nlohmann::json(c.in).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        << c.in;
  }
}

}  // namespace
