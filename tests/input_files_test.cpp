// The trace and actions files as a hostile or careless person may hand them
// over: files that never end, lines of control characters, huge lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>

#include "platform/display/transcript.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/quoting.h"
#include "platform/framework/text_file.h"
#include "platform/stats/replay.h"

namespace {

using Loader = std::function<std::string(const std::string& path)>;

std::string LoadTrace(const std::string& path) {
  return stats::LoadReplay(path, [] { return 0; }).error;
}
std::string LoadActions(const std::string& path) { return display::LoadActions(path).error; }

// Far more than any loader may read of a file that never ends.
constexpr std::size_t kEndless = 8 * runtime::kLongestLine;

struct Fed {
  std::string path;
  std::string error;     // what the loader said
  std::size_t written;   // bytes the loader let the writer put in
};

// Loads a named pipe that a writer fills with `head` and then with `body`
// over and over, as /dev/zero would, until the reader goes away (or, should
// the loader read on, kEndless bytes have gone in).
Fed FeedEndlessly(const Loader& load, std::string head, std::string body) {
  char dir[] = "/tmp/vorelka-endless-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  Fed fed{std::string(dir) + "/endless", {}, 0};
  EXPECT_EQ(mkfifo(fed.path.c_str(), 0600), 0);

  std::promise<void> opened;
  std::thread writer([&] {
    // A write to a pipe that nobody reads fails with EPIPE; the signal that
    // comes with it stays with this thread and goes when it ends.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const int fd = open(fed.path.c_str(), O_WRONLY | O_CLOEXEC);
    opened.set_value();
    if (fd < 0) return;
    auto put = [&](std::string_view s) {
      while (!s.empty()) {
        const ssize_t n = write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        fed.written += static_cast<std::size_t>(n);
        s.remove_prefix(static_cast<std::size_t>(n));
      }
      return true;
    };
    if (put(head)) {
      while (fed.written < kEndless && put(body)) {
      }
    }
    close(fd);
  });

  fed.error = load(fed.path);
  // Should the loader not have opened the pipe, the writer still waits for a
  // reader: be one until it has opened, then leave it to fail.
  const int reader = open(fed.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  opened.get_future().wait();
  if (reader >= 0) close(reader);
  writer.join();
  unlink(fed.path.c_str());
  rmdir(dir);
  return fed;
}

// A file that never ends is refused at its first bad line, or at the first
// line longer than the bound, without reading on.
TEST(InputFiles, AFileThatNeverEndsIsRefusedAtItsFirstBadLine) {
  const std::string zeros(65536, '\0');
  const std::string too_long =
      "a line longer than " + std::to_string(runtime::kLongestLine) + " bytes";
  const struct {
    const char* name;
    Loader load;
    std::string head, body;
    std::string error;  // after the path
  } cases[] = {
      {"trace of zeros", LoadTrace, "", zeros, ":1: " + too_long},
      {"actions of zeros", LoadActions, "", zeros, ":1: " + too_long},
      {"trace, a bad second line", LoadTrace, "{\"t\": 0, \"gpus\": []}\nnot json\n",
       "{\"t\": 1, \"gpus\": []}\n",
       ":2: not JSON at column 2: syntax error while parsing value - invalid literal; last read: "
       "'no'"},
      {"actions, a bad first line", LoadActions, "5 frobnicate\n", "10 quit\n",
       ":1: unknown action 'frobnicate' (choose N, slide V or quit)"},
      // A blank line as long as the bound is taken (and skipped); one byte
      // more is too long.
      {"trace at the bound", LoadTrace,
       std::string(runtime::kLongestLine, ' ') + "\n" + std::string(runtime::kLongestLine + 1, ' '),
       std::string(65536, ' '), ":2: " + too_long},
  };
  for (const auto& c : cases) {
    const Fed fed = FeedEndlessly(c.load, c.head, c.body);
    EXPECT_EQ(fed.error, fed.path + c.error) << c.name;
    EXPECT_LT(fed.written, kEndless) << c.name << ": read on past the line it refused";
  }
}

// An actions file is refused at its first bad line, naming file and line,
// and what it quotes cannot drive the terminal the error goes to.
TEST(InputFiles, ABadActionIsRefusedWithItsTextEscaped) {
  const struct {
    std::string text, error;
  } cases[] = {
      {"100 choose 2\nsoon quit\n", "a.actions:2: bad time 'soon' (milliseconds, 0 or more)"},
      {"100\n", "a.actions:1: an action is missing after the time"},
      {"100 choose 0\n", "a.actions:1: bad entry '0' (a number from 1)"},
      {"\x1b[2J quit\n", "a.actions:1: bad time '\\x1b[2J' (milliseconds, 0 or more)"},
      {"5 \x1b]0;PWNED\x07 now\r\n",
       "a.actions:1: unknown action '\\x1b]0;PWNED\\x07 now' (choose N, slide V or quit)"},
      {"5 choose \x9b" "1\n", "a.actions:1: bad entry '\\x9b" "1' (a number from 1)"},
      {"5 slide \xc2\x9b\x7f\n", "a.actions:1: bad slider value '\\u009b\\x7f' (a whole number)"},
      {"5 slide \"1\\2\"\n", "a.actions:1: bad slider value '\"1\\2\"' (a whole number)"},
  };
  for (const auto& c : cases) {
    const display::LoadedActions loaded = display::ParseActions(c.text, "a.actions");
    EXPECT_EQ(loaded.error, c.error) << c.text;
    EXPECT_TRUE(loaded.actions.empty()) << c.text;
  }
  EXPECT_EQ(display::ParseActions("x\n", "\x1b[2J.actions").error,
            "\\x1b[2J.actions:1: bad time 'x' (milliseconds, 0 or more)");
}

// One line whose GPU holds 100,000 keys (some 1.9 MB) loads whole, each key
// once with its last value. It loads in time linear in its length: see
// BM_LoadManyKeys.
TEST(InputFiles, AGpuWithManyKeysLoadsWhole) {
  std::string line = R"x({"t": 0, "gpus": [{"Core Clock(MHz)": 1, )x";
  for (int i = 0; i < 100'000; ++i) {
    line += "\"key " + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  }
  line += R"x("Core Clock(MHz)": 1340}]})x";
  const stats::LoadedTrace trace = stats::ParseReplay(line, "wide.jsonl", [] { return 0; });
  ASSERT_EQ(trace.error, "");
  const auto gpu = trace.source->PerformanceStatistics(0);
  ASSERT_NE(gpu, nullptr);
  EXPECT_EQ(gpu->KeyCount(), 100'001u);
  EXPECT_EQ(gpu->Value("Core Clock(MHz)"), Variant(1340));
  EXPECT_EQ(gpu->Value("key 0"), Variant(0));
  EXPECT_EQ(gpu->Value("key 99999"), Variant(99'999));
}

}  // namespace

// What a message quotes from outside is shown as it is, but for what could
// drive the terminal or is not text, each in one escaped form.
TEST(InputFiles, QuotedTextEscapesOnlyControlsAndWhatIsNotUtf8) {
  const struct {
    std::string in, shown;
  } cases[] = {
      {"Load:12 %", "Load:12 %"},
      {R"(a "q" b\c.jsonl)", R"(a "q" b\c.jsonl)"},
      // Ü € 😀
      {"\xc3\x9c \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\x9c \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xe0\xa2\x80 \xc2\xa0", "\xe0\xa2\x80 \xc2\xa0"},  // U+0880, no-break space: not controls
      {"\x1b[2J", "\\x1b[2J"},
      {"a\tb\nc\r", "a\\tb\\nc\\r"},
      {std::string("\0\x7f", 2), "\\x00\\x7f"},
      {"\xc2\x80\xc2\x9b" "2J", "\\u0080\\u009b2J"},  // C1 controls
      {"\xff", "\\xff"},
      {"lone \xc2", "lone \\xc2"},
      {"\xe6\x97", "\\xe6\\x97"},                    // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::Quotable(c.in), c.shown) << c.shown;
}

// Some editors start a UTF-8 file with a byte-order mark; it is no part of
// the first line, in an actions file as in a trace.
TEST(InputFiles, AByteOrderMarkAtTheStartIsSkipped) {
  char dir[] = "/tmp/vorelka-bom-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string bom = "\xef\xbb\xbf";
  const std::string actions = std::string(dir) + "/a.actions";
  const std::string trace = std::string(dir) + "/trace.jsonl";
  std::ofstream(actions) << bom << "# scripted\n5 quit\n";
  std::ofstream(trace) << bom << "{\"t\": 0, \"gpus\": []}\n";

  const display::LoadedActions loaded = display::LoadActions(actions);
  EXPECT_EQ(loaded.error, "");
  ASSERT_EQ(loaded.actions.size(), 1u);
  EXPECT_EQ(loaded.actions[0].at_ms, 5);
  EXPECT_EQ(LoadTrace(trace), "");
  // Only at the start: further on it is text, and refused as such.
  EXPECT_EQ(display::ParseActions("5 quit\n" + bom + "6 quit\n", "a.actions").error,
            "a.actions:2: bad time '" + bom + "6' (milliseconds, 0 or more)");

  unlink(actions.c_str());
  unlink(trace.c_str());
  rmdir(dir);
}
