// Parses arbitrary command lines: the input's first byte says whether stdin
// and stdout are terminals, the rest is the arguments separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/safe_to_show.h"
#include "platform/framework/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool terminal = (data[0] & 1) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> args;
  while (!rest.empty()) {
    const std::size_t nul = rest.find('\0');
    args.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
  }
  const runtime::ParsedOptions parsed = runtime::ParseOptions(args, terminal);
  if (!parsed.error.empty() && !SafeToShow(parsed.error)) std::abort();
  if (!parsed.error.empty() || parsed.options.help) return 0;
  const runtime::Options& o = parsed.options;
  // What the options promise the runtime once they are accepted.
  if (o.run_for_ms && *o.run_for_ms < 0) std::abort();
  if (o.source == runtime::Options::Source::kReplay && o.replay_file.empty()) std::abort();
  if (o.ui == runtime::Options::Ui::kTerminal && (o.virtual_clock || !o.actions_file.empty())) {
    std::abort();
  }
  return 0;
}
