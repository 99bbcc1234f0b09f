// Reading a whole file that the person named on the command line.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

struct TextFile {
  std::string text;
  std::string error;  // "PATH: cannot read WHAT: reason", empty when read
};

// Reads the file at path. A directory, a missing file, one without
// permission or a failed read each give an error naming the file; `what`
// says what the file was meant to be ("the trace").
TextFile ReadTextFile(const std::string& path, std::string_view what);

// Takes the first line off text and returns it, without its newline.
std::string_view TakeLine(std::string_view& text);

}  // namespace runtime
