// The process's command-line options. Only the runtime reads them; the
// program's own code never sees the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace runtime {

struct Options {
  enum class Ui { kTerminal, kHeadless };
  enum class Source { kAmdgpu, kReplay };

  Ui ui = Ui::kHeadless;
  Source source = Source::kAmdgpu;
  std::string replay_file;
  std::string sysfs_root = "/";
  bool virtual_clock = false;
  std::optional<std::int64_t> run_for_ms;
  std::string actions_file;
  bool no_popovers = false;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the options are good
};

// args excludes the program name. stdio_is_terminal decides the default
// display: the terminal when stdin and stdout are both terminals.
ParsedOptions ParseOptions(std::span<const std::string> args, bool stdio_is_terminal);

std::string Usage();

}  // namespace runtime
