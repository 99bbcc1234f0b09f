// Reading a file that the person named on the command line, one line at a
// time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// The longest line a file may hold. A real line is well under a kilobyte; a
// file without newlines, or one that never ends (/dev/zero), is refused at
// this length instead of being read until memory runs out.
inline constexpr std::size_t kLongestLine = std::size_t{4} << 20;

// Takes one line, without its newline; returns what is wrong with it, or an
// empty string.
using LineTaker = std::function<std::string(std::string_view line)>;

// Hands each line of the file at path to take, in order (a byte-order mark
// at the start of the file is not part of its first line), and stops at the
// first line that take refuses or that is longer than kLongestLine, reading
// no further. Returns an empty string when every line was taken, else
// "PATH:LINE: what was wrong", or "PATH: cannot read WHAT: reason" when the
// file cannot be read (a directory, a missing file, no permission, a failed
// read); `what` says what the file was meant to be ("the trace").
std::string ReadLines(const std::string& path, std::string_view what, const LineTaker& take);

// The same for text already read, named `name` in the errors.
std::string TakeLines(std::string_view text, std::string_view name, const LineTaker& take);

}  // namespace runtime
