/*
 * Parses the text of amdgpu's sysfs value files, pp_dpm lists and DRM fdinfo files into numbers,
 * refusing anything not in the expected form rather than guessing. Each public parser requires the
 * text to end in a newline, so a read cut off by a short buffer is refused. The line-by-line
 * parsers go through ForEachLine, and every number goes through ParseDigits, which keeps values
 * within non-negative int64.
 */
#include "platform/stats/amdgpu_parse.h"

#include <limits>

namespace stats::amdgpu {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Decimal digits only, at least one, within [0, 2^63).
std::optional<std::int64_t> ParseDigits(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    const int digit = c - '0';
    // The check comes before multiplying: with value 922337203685477580 and digit 8 the limit
    // (2^63-1-8)/10 is 922337203685477579, so "9223372036854775808" is refused, while digit 7
    // meets the limit exactly and "9223372036854775807" passes.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Calls line(text) for each '\n'-terminated line; false when the text does
// not end in a newline (a cut-off read) or when line() refuses one.
template <typename F>
bool ForEachLine(std::string_view text, F&& line) {
  // Empty text counts as cut off too, so a file with no lines is refused rather than read as
  // having none.
  if (text.empty() || text.back() != '\n') return false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    if (!line(text.substr(0, nl))) return false;
    text.remove_prefix(nl + 1);
  }
  return true;
}

struct DpmLine {
  std::int64_t mhz = 0;
  bool current = false;
};

// "[LABEL:] N<unit> [*]" where LABEL is digits or 'S' and the unit is Mhz.
std::optional<DpmLine> ParseDpmLine(std::string_view line) {
  line = TrimBlanks(line);
  DpmLine out;
  // The star that marks the current level is taken off the end first, so "1: 800Mhz *" leaves "1:
  // 800Mhz" with current set.
  if (!line.empty() && line.back() == '*') {
    out.current = true;
    line = TrimBlanks(line.substr(0, line.size() - 1));
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view label = TrimBlanks(line.substr(0, colon));
    if (label != "S" && !ParseDigits(label)) return std::nullopt;
    line = TrimBlanks(line.substr(colon + 1));
  }
  // The unit is matched without regard to case, so "800Mhz" and "800MHz" both give 800; the digits
  // must come right before it, since "800 Mhz" leaves "800 " for ParseDigits, which refuses it.
  if (line.size() < 3 || !EqualsIgnoringCase(line.substr(line.size() - 3), "mhz")) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> mhz = ParseDigits(line.substr(0, line.size() - 3));
  if (!mhz) return std::nullopt;
  out.mhz = *mhz;
  return out;
}

// "N ns": the engine's cumulative busy time.
std::optional<std::int64_t> ParseNanoseconds(std::string_view value) {
  if (value.size() < 2 || value.substr(value.size() - 2) != "ns") return std::nullopt;
  value.remove_suffix(2);
  // A blank must separate the number from its unit: "123 ns" gives 123, while "123ns" is refused.
  if (value.empty() || !IsBlank(value.back())) return std::nullopt;
  return ParseDigits(TrimBlanks(value));
}

}  // namespace

std::optional<std::int64_t> ParseDecimalValue(std::string_view text) {
  // A value file is one line ended by a newline: "45\n" gives 45 and "-5\n" gives -5, while "45"
  // without the newline, "+5\n" and " 45\n" are refused.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // The digits are read as a magnitude within [0, 2^63); -2^63 itself is
  // refused, which no driver value comes near.
  const std::optional<std::int64_t> magnitude = ParseDigits(text);
  if (!magnitude) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}

std::optional<std::int64_t> ParseDpmCurrentMhz(std::string_view text) {
  std::optional<std::int64_t> current;
  const bool whole = ForEachLine(text, [&current](std::string_view line) {
    const std::optional<DpmLine> parsed = ParseDpmLine(line);
    if (!parsed) return false;
    // Only the first starred level counts; a list with no starred line still parses whole and
    // yields no value.
    if (parsed->current && !current) current = parsed->mhz;
    return true;
  });
  if (!whole) return std::nullopt;
  return current;
}

std::optional<FdinfoClient> ParseFdinfo(std::string_view text) {
  FdinfoClient client;
  bool has_pdev = false, has_id = false, has_dec = false, has_enc = false, has_enc_1 = false;
  const bool whole = ForEachLine(text, [&](std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;  // not a key line: not ours
    const std::string_view key = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    // A key the driver writes once, seen twice, leaves no way to tell which
    // one holds: the whole file is refused.
    auto once = [](bool& seen) {
      if (seen) return false;
      seen = true;
      return true;
    };
    auto engine = [&](bool& seen, std::int64_t& ns) {
      if (!once(seen)) return false;
      const std::optional<std::int64_t> parsed = ParseNanoseconds(value);
      if (!parsed) return false;
      ns = *parsed;
      return true;
    };
    if (key == "drm-pdev") {
      if (!once(has_pdev) || value.empty()) return false;
      client.pdev = std::string(value);
    } else if (key == "drm-client-id") {
      if (!once(has_id)) return false;
      const std::optional<std::int64_t> id = ParseDigits(value);
      if (!id) return false;
      // ParseDigits keeps the id within [0, 2^63), so the cast to unsigned never wraps.
      client.client_id = static_cast<std::uint64_t>(*id);
    } else if (key == "drm-engine-dec") {
      return engine(has_dec, client.dec_ns);
    } else if (key == "drm-engine-enc") {
      return engine(has_enc, client.enc_ns);
    } else if (key == "drm-engine-enc_1") {
      return engine(has_enc_1, client.enc_1_ns);
    }
    return true;
  });
  // Only drm-pdev and drm-client-id must be present; a file without engine keys still gives a
  // client, with its engine counters left as FdinfoClient starts them.
  if (!whole || !has_pdev || !has_id) return std::nullopt;
  return client;
}

}  // namespace stats::amdgpu
