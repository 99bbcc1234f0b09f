/*
 * Turns the command-line arguments into an Options value and holds the help text. ParseOptions
 * splits each argument at its first '=' into a name and a value, sets the matching field, and
 * stops at the first bad argument with a message in which outside text goes through Quotable. It
 * then checks which options go together and picks the display. A non-empty error marks failure,
 * and the options are then only partly filled.
 */
#include "platform/framework/options.h"

#include <charconv>
#include <string_view>

#include "platform/framework/quoting.h"

namespace runtime {

namespace {

// Accepts only a whole string of decimal digits. from_chars takes no leading '+' or space,
// trailing bytes leave end short, and a '-' parses but fails the out >= 0 test. So "250" gives
// 250, while "250ms", "-5" and a number past the int64 range give false.
bool ParseMillis(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

}  // namespace

std::string Usage() {
  return "usage: vorelka [options]\n"
         "Shows live GPU statistics as a status item with a small menu.\n"
         "\n"
         "  --ui=terminal|headless   draw in the terminal, or write a transcript to stdout\n"
         "                           (default: terminal when stdin and stdout are terminals)\n"
         "  --source=amdgpu          read the machine's AMD GPUs (default)\n"
         "  --source=replay:FILE     answer from a recorded trace (JSON Lines)\n"
         "  --sysfs-root=DIR         read DIR/sys and DIR/proc instead of /sys and /proc\n"
         "  --virtual-clock          let time jump to the next event (headless; needs\n"
         "                           --run-for or a quit action)\n"
         "  --run-for=MS             quit MS milliseconds after start\n"
         "  --actions=FILE           scripted user actions (headless)\n"
         "  --no-popovers            behave as on a system without popovers\n"
         "  --help                   show this help\n"
         "\n"
         "The trace, the actions file and the transcript are described in README.md,\n"
         "under \"Files it reads and writes\".\n"
         "\n"
         "Exit status:\n"
         "  0  it quit: the Quit entry, q, Ctrl-C or Ctrl-\\, SIGTERM, SIGINT, SIGQUIT or\n"
         "     SIGHUP (unless started under nohup: a signal ignored at start stays\n"
         "     ignored), the end of the terminal's input (closed or hung up), the end\n"
         "     of --run-for, a quit action, or --help\n"
         "  1  it could not go on: an exception nothing caught while starting, a\n"
         "     terminal it cannot draw in (standard output not a terminal, an unknown\n"
         "     TERM or one without cursor addressing), or the terminal or standard\n"
         "     output could not be written\n"
         "  2  it did not start: a bad option, or a trace or actions file that cannot\n"
         "     be read or is malformed\n";
}

ParsedOptions ParseOptions(std::span<const std::string> args, bool stdio_is_terminal) {
  ParsedOptions result;
  Options& o = result.options;
  std::optional<Options::Ui> ui;
  // Returns a copy of result with the message set, so each bad argument ends parsing at once,
  // keeping the fields already set.
  auto fail = [&](std::string why) {
    result.error = std::move(why);
    return result;
  };

  // A later option of the same name replaces an earlier one. Only the first '=' splits, so
  // "--actions=a=b" names the file "a=b".
  for (const std::string& arg : args) {
    const std::string_view a = arg;
    const auto eq = a.find('=');
    const std::string_view name = a.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : a.substr(eq + 1);
    const bool has_value = eq != std::string_view::npos;
    // Flags take no '=': "--help=yes" matches no branch and ends as an unknown option.
    auto needs_no_value = [&]() { return !has_value; };

    if (name == "--help" && needs_no_value()) {
      o.help = true;
    } else if (name == "--ui" && has_value) {
      if (value == "terminal") {
        ui = Options::Ui::kTerminal;
      } else if (value == "headless") {
        ui = Options::Ui::kHeadless;
      } else {
        return fail("unknown display '" + Quotable(value) + "' in " + Quotable(arg) +
                    " (terminal or headless)");
      }
    } else if (name == "--source" && has_value) {
      if (value == "amdgpu") {
        o.source = Options::Source::kAmdgpu;
      } else if (value.starts_with("replay:") && value.size() > 7) {
        o.source = Options::Source::kReplay;
        o.replay_file = std::string(value.substr(7));
      } else {
        return fail("unknown statistics source '" + Quotable(value) + "' in " + Quotable(arg) +
                    " (amdgpu or replay:FILE)");
      }
    } else if (name == "--sysfs-root" && has_value && !value.empty()) {
      // An empty value, as in "--sysfs-root=", matches no branch and is reported as an unknown
      // option; the same holds for --actions.
      o.sysfs_root = std::string(value);
    } else if (name == "--virtual-clock" && needs_no_value()) {
      o.virtual_clock = true;
    } else if (name == "--run-for" && has_value) {
      std::int64_t ms = 0;
      if (!ParseMillis(value, ms)) {
        return fail("bad time '" + Quotable(value) + "' in " + Quotable(arg) +
                    " (milliseconds, a whole number of 0 or more)");
      }
      o.run_for_ms = ms;
    } else if (name == "--actions" && has_value && !value.empty()) {
      o.actions_file = std::string(value);
    } else if (name == "--no-popovers" && needs_no_value()) {
      o.no_popovers = true;
    } else {
      return fail("unknown option '" + Quotable(arg) + "'");
    }
  }

  // Help comes before the combination checks, so --help prints even beside options that conflict.
  if (o.help) return result;
  // Only an explicit --ui=terminal is refused here; when --ui is unset, the display is chosen
  // below.
  if (o.virtual_clock && ui == Options::Ui::kTerminal) {
    return fail("--virtual-clock works only with --ui=headless");
  }
  if (!o.actions_file.empty() && ui == Options::Ui::kTerminal) {
    return fail("--actions works only with --ui=headless");
  }
  if (ui) {
    o.ui = *ui;
  } else if (o.virtual_clock || !o.actions_file.empty()) {
    o.ui = Options::Ui::kHeadless;
  } else {
    o.ui = stdio_is_terminal ? Options::Ui::kTerminal : Options::Ui::kHeadless;
  }
  // Whether a scripted quit makes --virtual-clock safe is known only once the
  // actions file is read; the runtime checks that.
  return result;
}

}  // namespace runtime
