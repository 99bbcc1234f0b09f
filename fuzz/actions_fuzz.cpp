// Parses arbitrary text as a scripted-actions file: either every line is
// taken or the error names the file and a line, quoting nothing raw that
// would drive a terminal, and nothing is half-taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/safe_to_show.h"
#include "platform/display/transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const display::LoadedActions loaded = display::ParseActions(text, "fuzz.actions");
  if (!loaded.error.empty()) {
    if (!loaded.actions.empty() || loaded.error.rfind("fuzz.actions:", 0) != 0) std::abort();
    if (!SafeToShow(loaded.error)) std::abort();
    return 0;
  }
  for (const display::ScriptedAction& a : loaded.actions) {
    if (a.at_ms < 0) std::abort();
    if (a.kind == display::ScriptedAction::Kind::kChoose && a.argument < 1) std::abort();
  }
  (void)display::HasQuit(loaded.actions);
  return 0;
}
