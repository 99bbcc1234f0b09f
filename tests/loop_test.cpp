// The event loop, its clocks, the options and the process's way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>

#include <string>
#include <vector>

#include "platform/framework/event_loop.h"
#include "platform/framework/options.h"
#include "tests/harness.h"

using loop::EventLoop;
using loop::VirtualClock;

// The events are added out of time order, and two share 5000 ms; they run by due time, and the two
// at 5000 run in the order they were added, b before c. Each callback sees Now() equal to its own
// due time, so the virtual clock jumps straight to the next event instead of waiting. The event at
// 200 was cancelled through the handle At returned, so it never runs.
TEST(EventLoop, VirtualTimeJumpsToEachDueEventInOrder) {
  EventLoop ev(std::make_unique<VirtualClock>());
  std::vector<std::string> seen;
  ev.At(5000, [&] { seen.push_back("b@" + std::to_string(ev.Now())); });
  ev.At(100, [&] { seen.push_back("a@" + std::to_string(ev.Now())); });
  ev.At(5000, [&] { seen.push_back("c@" + std::to_string(ev.Now())); });
  const auto cancelled = ev.At(200, [&] { seen.push_back("never"); });
  ev.Cancel(cancelled);
  ev.Run();  // ends when nothing is left
  EXPECT_EQ(seen, (std::vector<std::string>{"a@100", "b@5000", "c@5000"}));
}

// Two callbacks are due at 10 ms. The first calls Stop, so Run returns before the second runs:
// runs stays 1 and the clock stays at 10.
TEST(EventLoop, StopEndsTheLoopAfterTheRunningCallback) {
  EventLoop ev(std::make_unique<VirtualClock>());
  int runs = 0;
  ev.At(10, [&] {
    ++runs;
    ev.Stop();
  });
  ev.At(10, [&] { ++runs; });
  ev.Run();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ev.Now(), 10);
}

// Sleep moves the virtual clock to 300 before anything is queued. An event due at 100 is then
// already late, so it runs at the current time, 300; the clock never goes back to 100.
TEST(EventLoop, ADueTimeInThePastRunsAtOnce) {
  EventLoop ev(std::make_unique<VirtualClock>());
  ev.Sleep(300);
  loop::Millis at = -1;
  ev.At(100, [&] { at = ev.Now(); });
  ev.RunUntil(1000);
  EXPECT_EQ(at, 300);
}

// Close's pause at the last moment the clock can tell: time stays there
// instead of wrapping round to the far past.
TEST(EventLoop, VirtualTimeStopsAtTheEndOfTime) {
  // kEnd is the largest value a Millis can hold. RunUntil with nothing queued leaves the clock at
  // kEnd - 100.
  constexpr loop::Millis kEnd = std::numeric_limits<loop::Millis>::max();
  EventLoop ev(std::make_unique<VirtualClock>());
  ev.RunUntil(kEnd - 100);
  // kEnd - 100 + 200 would pass the largest value by 100. The clock stops at kEnd, and a second
  // Sleep leaves it there.
  ev.Sleep(200);
  EXPECT_EQ(ev.Now(), kEnd);
  ev.Sleep(200);
  EXPECT_EQ(ev.Now(), kEnd);
}

// The second argument of ParseOptions chooses the default display: true gives kTerminal, and false
// gives kHeadless. Source and root take their defaults either way.
TEST(Options, Defaults) {
  const auto on_terminal = runtime::ParseOptions({}, true);
  EXPECT_EQ(on_terminal.error, "");
  EXPECT_EQ(on_terminal.options.ui, runtime::Options::Ui::kTerminal);
  EXPECT_EQ(on_terminal.options.source, runtime::Options::Source::kAmdgpu);
  EXPECT_EQ(on_terminal.options.sysfs_root, "/");
  EXPECT_EQ(runtime::ParseOptions({}, false).options.ui, runtime::Options::Ui::kHeadless);
  // A virtual clock or scripted actions mean headless.
  const std::vector<std::string> virt{"--virtual-clock", "--run-for=10"};
  // Here the terminal argument is true, and --virtual-clock still makes the display headless.
  EXPECT_EQ(runtime::ParseOptions(virt, true).options.ui, runtime::Options::Ui::kHeadless);
}

TEST(Options, ReadsEachOption) {
  // Every option is given once. The replay file name holds a space, to show that all the text
  // after "replay:" is kept as one name.
  const std::vector<std::string> args{"--ui=headless",   "--source=replay:a b.jsonl",
                                      "--sysfs-root=/x", "--virtual-clock",
                                      "--run-for=1000",  "--actions=act.txt",
                                      "--no-popovers"};
  const auto parsed = runtime::ParseOptions(args, true);
  ASSERT_EQ(parsed.error, "");
  const runtime::Options& o = parsed.options;
  EXPECT_EQ(o.source, runtime::Options::Source::kReplay);
  EXPECT_EQ(o.replay_file, "a b.jsonl");
  EXPECT_EQ(o.sysfs_root, "/x");
  EXPECT_TRUE(o.virtual_clock);
  EXPECT_EQ(o.run_for_ms, 1000);
  EXPECT_EQ(o.actions_file, "act.txt");
  EXPECT_TRUE(o.no_popovers);
}

TEST(Options, RefusesBadOptionsNamingThem) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"stray"}, "unknown option 'stray'"},
      {{"--ui=gui"}, "unknown display 'gui' in --ui=gui (terminal or headless)"},
      {{"--ui"}, "unknown option '--ui'"},
      {{"--source=nvidia"}, "unknown statistics source 'nvidia' in --source=nvidia (amdgpu or replay:FILE)"},
      {{"--source=replay:"}, "unknown statistics source 'replay:' in --source=replay: (amdgpu or replay:FILE)"},
      {{"--run-for=-5"}, "bad time '-5' in --run-for=-5 (milliseconds, a whole number of 0 or more)"},
      {{"--run-for=1e3"}, "bad time '1e3' in --run-for=1e3 (milliseconds, a whole number of 0 or more)"},
      {{"--run-for=99999999999999999999"},
       "bad time '99999999999999999999' in --run-for=99999999999999999999 (milliseconds, a whole "
       "number of 0 or more)"},
      {{"--help=me"}, "unknown option '--help=me'"},
      // What the options quote cannot drive the terminal the error goes to.
      {{"--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
      {{"--ui=\x1b]0;X\x07"},
       "unknown display '\\x1b]0;X\\x07' in --ui=\\x1b]0;X\\x07 (terminal or headless)"},
      {{"--source=\xc2\x9b"},
       "unknown statistics source '\\u009b' in --source=\\u009b (amdgpu or replay:FILE)"},
      {{"--run-for=\x7f"},
       "bad time '\\x7f' in --run-for=\\x7f (milliseconds, a whole number of 0 or more)"},
      {{"--ui=\xff"}, "unknown display '\\xff' in --ui=\\xff (terminal or headless)"},
      // The rest of what they quote is shown as it is.
      {{R"(--ui=a "q" b\c)"},
       R"(unknown display 'a "q" b\c' in --ui=a "q" b\c (terminal or headless))"},
      {{"--ui=\xc3\x9c"}, "unknown display '\xc3\x9c' in --ui=\xc3\x9c (terminal or headless)"},
      {{"--ui=terminal", "--virtual-clock"}, "--virtual-clock works only with --ui=headless"},
      {{"--ui=terminal", "--actions=a"}, "--actions works only with --ui=headless"},
  };
  // The terminal argument is false, so in the last two cases the conflict comes only from the
  // explicit --ui=terminal. Streaming c.args[0] names the case that failed.
  for (const auto& c : cases) {
    EXPECT_EQ(runtime::ParseOptions(c.args, false).error, c.error) << c.args[0];
  }
}

// RunProgram runs the whole program and collects its exit status and both output streams. Each
// output line starts with the virtual time in ms. With popovers off, only the menu bar and the
// message box appear, then the exit at the --run-for time.
TEST(Program, RunsForAWhileOnTheVirtualClockAndQuitsInOrder) {
  const auto run = testing_support::RunProgram(
      {"--ui=headless", "--virtual-clock", "--run-for=1000", "--no-popovers"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "0 menubar \"UntitledMenu3\" \"UntitledMenu4\"\n"
            "0 msgbox \"Please update to Mac OS X 10.7 (Lion)\"\n"
            "1000 exit 0\n");
  EXPECT_EQ(run.err, "");
}

// With no AMD GPU the opening fails as it must, and the person is told why
// in words on stderr, once, with the root it looked under escaped.
TEST(Program, SaysWhenItFindsNoAmdGpu) {
  // The directory name holds an ESC byte, so the stderr message has to escape it. mkdtemp fills in
  // the trailing XXXXXX.
  char root[] = "/tmp/vorelka-no-gpu-\x1b[2J-XXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  const auto run = testing_support::RunProgram(
      {"--ui=headless", "--virtual-clock", "--run-for=5000", "--sysfs-root=" + std::string(root)});
  rmdir(root);
  // A missing GPU still gives status 0. The failed opening is logged as an exception, the status
  // item closes at the --run-for time of 5000, and the exit comes 200 ms later, at 5200.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "0 menubar \"UntitledMenu3\" \"UntitledMenu4\"\n"
            "0 status-item shown\n"
            "0 exception NilObjectException in Open\n"
            "5000 status-item closed\n"
            "5200 exit 0\n");
  // The expected stderr text is the root with its one ESC byte written as the four characters
  // \x1b, as the quoting does it.
  std::string shown = root;
  shown.replace(shown.find('\x1b'), 1, "\\x1b");
  EXPECT_EQ(run.err, "vorelka: no AMD GPU found under " + shown +
                         "; --source=replay:FILE replays a trace\n");
}

// Quitting at the last millisecond, by --run-for or by a scripted quit:
// Close's 0.2 s pause cannot take the clock past its end.
TEST(Program, QuitsInOrderAtTheEndOfTime) {
  // 9223372036854775807 is the largest 64-bit signed value. The actions file schedules a quit at
  // exactly that moment.
  char root[] = "/tmp/vorelka-end-of-time-XXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  const std::string actions = std::string(root) + "/actions";
  std::ofstream(actions) << "9223372036854775807 quit\n";
  const std::vector<std::string> common{"--ui=headless", "--virtual-clock",
                                        "--sysfs-root=" + std::string(root)};
  // The same end is reached in two ways: by --run-for and by a scripted quit action. Both must
  // give the same lines, with the close and the exit at the same last millisecond.
  for (const std::string& end :
       {std::string("--run-for=9223372036854775807"), "--actions=" + actions}) {
    std::vector<std::string> args = common;
    args.push_back(end);
    const auto run = testing_support::RunProgram(args);
    EXPECT_EQ(run.status, 0) << end;
    EXPECT_EQ(run.out,
              "0 menubar \"UntitledMenu3\" \"UntitledMenu4\"\n"
              "0 status-item shown\n"
              "0 exception NilObjectException in Open\n"
              "9223372036854775807 status-item closed\n"
              "9223372036854775807 exit 0\n")
        << end;
  }
  unlink(actions.c_str());
  rmdir(root);
}

// --virtual-clock with no way to end is refused: status 2, nothing on stdout, and on stderr the
// reason plus a pointer to --help.
TEST(Program, RefusesBadOptionsWithOneLineAndStatus2) {
  const auto run = testing_support::RunProgram({"--ui=headless", "--virtual-clock"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "vorelka: --virtual-clock needs --run-for=MS or a quit action, or it would never end\n"
            "Try 'vorelka --help' for the options.\n");

  const auto help = testing_support::RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: vorelka [options]"), std::string::npos);
  // The help text lists each exit status on a line that starts with two spaces, the digit and two
  // more spaces.
  for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  "}) {
    EXPECT_NE(help.out.find(status), std::string::npos) << "exit status" << status;
  }
  // Every way a person can make it end with 0.
  const std::size_t zero = help.out.find("\n  0  ");
  // This takes the text from the start of the status-0 entry up to the start of the status-1
  // entry. Each way to quit must be named within that part.
  const std::string quit = help.out.substr(zero, help.out.find("\n  1  ") - zero);
  for (const char* way : {"Quit entry", " q,", "Ctrl-C", "Ctrl-\\", "SIGTERM", "SIGINT", "SIGQUIT",
                          "SIGHUP", "nohup", "terminal's input", "--run-for", "quit action",
                          "--help"}) {
    EXPECT_NE(quit.find(way), std::string::npos) << way << " is not in:" << quit;
  }
  // And where the files a person writes are described.
  EXPECT_NE(help.out.find("README.md"), std::string::npos);
}

// A --sysfs-root that is not a directory is a mistyped option, refused like
// any other; an existing directory without GPUs runs (see above).
TEST(Program, RefusesASysfsRootThatIsNotADirectory) {
  // Each reason is the system's error text for the failed check on the path. A path that does not
  // exist gives "No such file or directory". A regular file, the README, gives "Not a directory".
  const struct {
    std::string root, reason;
  } cases[] = {
      {"/nonexistent", "No such file or directory"},
      {testing_support::SourcePath("README.md"), "Not a directory"},
  };
  // A bad root counts as an option error: status 2, no stdout, and the same --help hint as any
  // other bad option.
  for (const auto& c : cases) {
    const auto run = testing_support::RunProgram(
        {"--ui=headless", "--virtual-clock", "--run-for=5000", "--sysfs-root=" + c.root});
    EXPECT_EQ(run.status, 2) << c.root;
    EXPECT_EQ(run.out, "") << c.root;
    EXPECT_EQ(run.err, "vorelka: cannot use --sysfs-root=" + c.root + ": " + c.reason +
                           "\nTry 'vorelka --help' for the options.\n");
  }
}
