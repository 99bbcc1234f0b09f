// The replay source: a recorded trace answered by the loop's clock.
#include <gtest/gtest.h>

#include <limits>

#include "platform/stats/replay.h"

namespace {

// Parses under the name trace.jsonl with a clock that reads now by reference, so a test moves time
// by assigning to now after parsing; now must outlive the returned source.
stats::LoadedTrace Parse(std::string_view text, std::int64_t& now) {
  return stats::ParseReplay(text, "trace.jsonl", [&now] { return now; });
}

}  // namespace

// The source answers with the latest line whose t is at most the clock's now. With lines at 100
// and 2000, a now of 0 gives nothing, 100 through 1999 give the first line, and 2000 or later give
// the second.
TEST(Replay, AnswersFromTheLastLineNotAfterNow) {
  std::int64_t now = 0;
  // The first line carries one field of each JSON scalar kind for GPU 0 and a null for GPU 1. The
  // empty line between the two lines is passed over, since the parse still succeeds.
  const auto trace = Parse(
      "{\"t\": 100, \"gpus\": [{\"Core Clock(MHz)\": 1340, \"Power\": 30.5, \"Name\": \"x\","
      " \"Up\": true, \"None\": null, \"Min\": -9223372036854775808, \"Max\": 9223372036854775807,"
      " \"Wide\": 1e19, \"Whole\": 2.0}, null]}\n"
      "\n"
      "{\"t\": 2000, \"gpus\": [{\"Core Clock(MHz)\": 1400}]}\n",
      now);
  // An empty error means success. The source is dereferenced next, so this assertion must stop the
  // test if parsing failed.
  ASSERT_EQ(trace.error, "");
  auto& source = *trace.source;

  EXPECT_EQ(source.PerformanceStatistics(0), nullptr);  // before the first line
  now = 100;
  auto d = source.PerformanceStatistics(0);
  ASSERT_NE(d, nullptr);
  // A JSON integer comes back as an integer Variant, a fraction as a double, text as a string and
  // true as a boolean.
  EXPECT_EQ(d->Value("Core Clock(MHz)"), Variant(1340));
  EXPECT_EQ(d->Value("Power"), Variant(30.5));
  EXPECT_EQ(d->Value("Name"), Variant("x"));
  EXPECT_EQ(d->Value("Up"), Variant(true));
  EXPECT_TRUE(d->Value("None").IsNil());
  // Both ends of the 64-bit range parse exactly; one step beyond either end is refused in the next
  // test.
  EXPECT_EQ(d->Value("Min"), Variant(std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ(d->Value("Max"), Variant(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(d->Value("Wide"), Variant(1e19));  // written as a double: stays one
  // Written with a decimal point, 2.0 stays a double rather than becoming the integer 2.
  EXPECT_EQ(d->Value("Whole"), Variant(2.0));
  EXPECT_EQ(source.PerformanceStatistics(1), nullptr);   // null entry
  EXPECT_EQ(source.PerformanceStatistics(2), nullptr);   // past the end
  // A negative index also gives nothing.
  EXPECT_EQ(source.PerformanceStatistics(-1), nullptr);

  // Each call gives a fresh dictionary.
  d->Value("Core Clock(MHz)", 1);
  EXPECT_EQ(source.PerformanceStatistics(0)->Value("Core Clock(MHz)"), Variant(1340));

  // One millisecond before the second line, the first line still answers.
  now = 1999;
  EXPECT_EQ(source.PerformanceStatistics(0)->Value("Core Clock(MHz)"), Variant(1340));
  // Far past the last line, the last line keeps answering. It lists a single GPU, so index 1 gives
  // nothing here although the earlier line had a null there.
  now = 50000;
  EXPECT_EQ(source.PerformanceStatistics(0)->Value("Core Clock(MHz)"), Variant(1400));
  EXPECT_EQ(source.PerformanceStatistics(1), nullptr);
}

// Every refused trace yields an error of the form name:line: reason, with lines counted from 1,
// and no source at all.
TEST(Replay, RefusesABadTraceNamingFileLineAndWhat) {
  // Integers too long even for a double (about 309 digits and more).
  const std::string huge = "1" + std::string(400, '0');
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"{\"t\": 0, \"gpus\": []}\nnot json\n",
       "trace.jsonl:2: not JSON at column 2: syntax error while parsing value - invalid literal; "
       "last read: 'no'"},
      {"{\"gpus\": []}", "trace.jsonl:1: missing \"t\""},
      {"{\"t\": 0}", "trace.jsonl:1: missing \"gpus\""},
      {"{\"t\": 5, \"gpus\": []}\n{\"t\": 4, \"gpus\": []}", "trace.jsonl:2: \"t\" goes back in time, from 5 to 4"},
      {"{\"t\": -1, \"gpus\": []}", "trace.jsonl:1: \"t\" must not be negative, not -1"},
      {"{\"t\": 1.5, \"gpus\": []}", "trace.jsonl:1: \"t\" must be a whole number of milliseconds, not 1.5"},
      {"{\"t\": \"0\", \"gpus\": []}", "trace.jsonl:1: \"t\" must be a whole number of milliseconds, not \"0\""},
      {"{\"t\": 0, \"gpus\": {}}", "trace.jsonl:1: \"gpus\" must be an array"},
      {"{\"t\": 0, \"gpus\": [5]}", "trace.jsonl:1: gpus[0] must be an object or null"},
      {"{\"t\": 0, \"gpus\": [{\"Fan\": [1]}]}",
       "trace.jsonl:1: gpus[0] \"Fan\": a nested value (array) is not a statistic"},
      {"{\"t\": 0, \"gpus\": [{\"Fan\": {\"a\": 1}}]}",
       "trace.jsonl:1: gpus[0] \"Fan\": a nested value (object) is not a statistic"},
      {"{\"t\": 0, \"gpus\": [{\"Fan\": 9223372036854775808}]}",
       "trace.jsonl:1: gpus[0] \"Fan\": the number 9223372036854775808 is outside the 64-bit range"},
      {"{\"t\": 0, \"gpus\": [{\"Fan\": 18446744073709551616}]}",
       "trace.jsonl:1: gpus[0] \"Fan\": the number 18446744073709551616 is outside the 64-bit range"},
      {"{\"t\": 0, \"gpus\": [{\"Fan\": -9223372036854775809}]}",
       "trace.jsonl:1: gpus[0] \"Fan\": the number -9223372036854775809 is outside the 64-bit range"},
      {"{\"t\": 9223372036854775808, \"gpus\": []}",
       "trace.jsonl:1: \"t\": the number 9223372036854775808 is outside the 64-bit range"},
      {"{\"t\": -99999999999999999999, \"gpus\": []}",
       "trace.jsonl:1: \"t\": the number -99999999999999999999 is outside the 64-bit range"},
      {"{\"t\": 0, \"gpus\": [null, {\"Fan\": 1, \"Core\": " + huge + "}]}",
       "trace.jsonl:1: gpus[1] \"Core\": the number " + huge + " is outside the 64-bit range"},
      {"{\"t\": -" + huge + ", \"gpus\": []}",
       "trace.jsonl:1: \"t\": the number -" + huge + " is outside the 64-bit range"},
      {"{\"t\": 0, \"gpus\": [{\"Fan\": 1e999}]}",
       "trace.jsonl:1: a number is outside the range of a double: '1e999'"},
      {"{\"t\": 0, \"gpus\": [], \"extra\": 1}", "trace.jsonl:1: unknown field \"extra\" (t and gpus only)"},
      {"[1, 2]", "trace.jsonl:1: a line must be a JSON object"},
      // What the trace quotes cannot drive the terminal the error goes to.
      {R"({"t": 0, "gpus": [], "\u001b]0;PWNED\u0007\u001b[2J": 1})",
       R"(trace.jsonl:1: unknown field "\x1b]0;PWNED\x07\x1b[2J" (t and gpus only))"},
      {R"({"t": 0, "gpus": [{"\u001b[31mRED": [1]}]})",
       R"(trace.jsonl:1: gpus[0] "\x1b[31mRED": a nested value (array) is not a statistic)"},
      {R"({"t": "\u009b2J\u007f", "gpus": []})",
       R"(trace.jsonl:1: "t" must be a whole number of milliseconds, not "\u009b2J\x7f")"},
      {"{\"t\": 0, \"gpus\": [], \"\x9b" "2J\": 1}",
       "trace.jsonl:1: not JSON at column 23: syntax error while parsing object key - invalid "
       "string: ill-formed UTF-8 byte; last read: '\"\\x9b'; expected string literal"},
      // The rest is shown as it is: the library's words, quotes, backslashes
      // and UTF-8.
      {R"({"t": 0, "gpus": [{"Temper)",
       R"(trace.jsonl:1: not JSON at column 27: syntax error while parsing object key - invalid )"
       R"(string: missing closing quote; last read: '"Temper'; expected string literal)"},
      {"{\"t\": 0, \"gpus\": [{\"a\tb\": 1}]}",
       R"(trace.jsonl:1: not JSON at column 22: syntax error while parsing object key - invalid )"
       R"(string: control character U+0009 (HT) must be escaped to \u0009 or \t; last read: )"
       R"('"a<U+0009>'; expected string literal)"},
      {R"({"t": "Ü", "gpus": []})",
       R"(trace.jsonl:1: "t" must be a whole number of milliseconds, not "Ü")"},
      {R"({"t": 0, "gpus": [], "a\"q\" b\\c": 1})",
       R"(trace.jsonl:1: unknown field "a"q" b\c" (t and gpus only))"},
      {"", "trace.jsonl: the trace holds no lines"},
  };
  // Each case gets its own clock, and streaming c.text names the failing input in the report.
  for (const auto& c : cases) {
    std::int64_t now = 0;
    const auto trace = Parse(c.text, now);
    EXPECT_EQ(trace.error, c.error) << c.text;
    EXPECT_EQ(trace.source, nullptr);
  }
}

// LoadReplay names the path it was given and appends the system's reason for the failed read.
TEST(Replay, AMissingFileIsNamed) {
  const auto trace = stats::LoadReplay("/nonexistent/trace.jsonl", [] { return 0; });
  EXPECT_EQ(trace.error, "/nonexistent/trace.jsonl: cannot read the trace: No such file or directory");
  // A name is outside text too.
  EXPECT_EQ(stats::LoadReplay("/nonexistent/\x1b[2J.jsonl", [] { return 0; }).error,
            "/nonexistent/\\x1b[2J.jsonl: cannot read the trace: No such file or directory");
  // Quotes and backslashes in the path are left as they are; only control bytes are escaped.
  EXPECT_EQ(stats::LoadReplay(R"(/nonexistent/a "q" b\c.jsonl)", [] { return 0; }).error,
            R"(/nonexistent/a "q" b\c.jsonl: cannot read the trace: No such file or directory)");
  // The name passed to ParseReplay is escaped the same way. An empty object fails first on the
  // missing t.
  std::int64_t now = 0;
  EXPECT_EQ(stats::ParseReplay("{}", "\x07.jsonl", [&now] { return now; }).error,
            "\\x07.jsonl:1: missing \"t\"");
}
