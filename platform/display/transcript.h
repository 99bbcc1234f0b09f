// The headless display: every visible change becomes one line of text, the
// clock's milliseconds since start, a space and what changed, with strings
// written as JSON string literals. Scripted user actions stand in for a
// person.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"

namespace display {

struct ScriptedAction {
  enum class Kind { kChoose, kSlide, kQuit };
  std::int64_t at_ms = 0;
  Kind kind = Kind::kQuit;
  std::int64_t argument = 0;  // the entry (1-based) or the slider value
};

struct LoadedActions {
  std::vector<ScriptedAction> actions;
  std::string error;  // "FILE:LINE: why", empty when the file is good
};

// One action a line: "T choose N", "T slide V" or "T quit"; blank lines and
// lines starting with '#' are skipped.
LoadedActions ParseActions(std::string_view text, const std::string& file_name);
LoadedActions LoadActions(const std::string& path);
bool HasQuit(const std::vector<ScriptedAction>& actions);

// Where transcript lines go; returns false when the line could not be written.
using Sink = std::function<bool(std::string_view line)>;
// Writes to standard output; a failed write is reported once on stderr.
Sink StdoutSink();

std::unique_ptr<Display> MakeTranscript(Sink sink, std::vector<ScriptedAction> actions = {});

// A string as a JSON string literal; control characters (C0, DEL and C1)
// are escaped and bytes that are not UTF-8 are replaced, so nothing can
// drive a terminal.
std::string JsonString(std::string_view s);

}  // namespace display
