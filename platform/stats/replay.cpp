#include "platform/stats/replay.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display/transcript.h"
#include "platform/framework/text_file.h"

namespace stats {

namespace {

// One GPU's statistics at one moment, built once when the trace is loaded:
// each answer is a copy, which costs far less than building it anew.
using Gpu = std::shared_ptr<const Dictionary>;

struct Line {
  std::int64_t t;
  std::vector<Gpu> gpus;  // nullptr: no GPU at that index
};

class Replay final : public StatisticsSource {
 public:
  Replay(std::vector<Line> lines, std::function<std::int64_t()> now)
      : lines_(std::move(lines)), now_(std::move(now)) {}

  std::shared_ptr<Dictionary> PerformanceStatistics(std::int64_t index) override {
    const std::int64_t now = now_();
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), now,
                                        [](std::int64_t t, const Line& l) { return t < l.t; });
    if (after == lines_.begin() || index < 0) return nullptr;
    const Line& line = *std::prev(after);
    if (static_cast<std::uint64_t>(index) >= line.gpus.size()) return nullptr;
    const Gpu& gpu = line.gpus[static_cast<std::size_t>(index)];
    if (!gpu) return nullptr;
    return std::make_shared<Dictionary>(*gpu);
  }

 private:
  std::vector<Line> lines_;
  std::function<std::int64_t()> now_;
};

using json = nlohmann::json;

// Builds the document as json::parse does, except that an integer written
// outside the signed 64-bit range neither becomes an unsigned number nor,
// past 64 bits, silently a double: it is kept as its digits, in a binary
// value (which JSON text never gives), so that the reader refuses each one
// the same way and can say where it stood. A number written with a fraction
// or an exponent stays a double.
class WideIntegersKept final : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  using json_sax_dom_parser::json_sax_dom_parser;

  bool number_unsigned(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return json_sax_dom_parser::number_unsigned(value);
    }
    return Kept(std::to_string(value));
  }
  bool number_float(double value, const std::string& literal) {
    if (literal.find_first_of(".eE") == std::string::npos) return Kept(literal);
    return json_sax_dom_parser::number_float(value, literal);
  }

 private:
  bool Kept(const std::string& digits) {
    json::binary_t kept(std::vector<std::uint8_t>(digits.begin(), digits.end()));
    return binary(kept);
  }
};

json ParseJson(std::string_view text) {
  json doc;
  WideIntegersKept sax(doc);
  json::sax_parse(text, &sax);
  return doc;
}

// What is wrong with an integer that WideIntegersKept kept.
std::string OutsideTheRange(const json& kept) {
  const json::binary_t& digits = kept.get_binary();
  return "the number " + std::string(digits.begin(), digits.end()) + " is outside the 64-bit range";
}

// The variant for one statistics value; an error text when it has none.
std::optional<Variant> ToVariant(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return Variant();
    case json::value_t::boolean:
      return Variant(v.get<bool>());
    case json::value_t::number_integer:
      return Variant(v.get<std::int64_t>());
    case json::value_t::number_unsigned:  // within the signed range: see above
      return Variant(static_cast<std::int64_t>(v.get<std::uint64_t>()));
    case json::value_t::number_float:
      return Variant(v.get<double>());
    case json::value_t::string:
      return Variant(v.get<std::string>());
    default:
      return std::nullopt;
  }
}

// Reads one line into `out`; returns what was wrong, or an empty string.
std::string ParseLine(std::string_view text, Line& out) {
  json doc;
  try {
    doc = ParseJson(text);
  } catch (const json::parse_error& e) {
    // The library counts lines within the one line it was given; only the
    // column means something to the reader of the trace.
    const std::string what = e.what();
    const auto column = what.find("column ");
    return "not JSON at " +
           display::Escaped(column == std::string::npos ? what : what.substr(column));
  } catch (const json::out_of_range& e) {
    // JSON allows 1e999; a double does not. The library's message ends with
    // the number in quotes.
    const std::string what = e.what();
    const auto number = what.find('\'');
    return "a number is outside the range of a double" +
           (number == std::string::npos ? std::string() : ": " + what.substr(number));
  }
  if (!doc.is_object()) return "a line must be a JSON object";
  for (const auto& [key, value] : doc.items()) {
    if (key != "t" && key != "gpus") {
      return "unknown field " + display::JsonString(key) + " (t and gpus only)";
    }
  }
  const auto t = doc.find("t");
  if (t == doc.end()) return "missing \"t\"";
  if (t->is_binary()) return "\"t\": " + OutsideTheRange(*t);
  if (t->is_number_unsigned()) {
    out.t = static_cast<std::int64_t>(t->get<std::uint64_t>());
  } else if (t->is_number_integer()) {
    return "\"t\" must not be negative, not " + t->dump();
  } else {
    // Everything beyond ASCII escaped, so that no control reaches the terminal.
    return "\"t\" must be a whole number of milliseconds, not " + t->dump(-1, ' ', true);
  }
  const auto gpus = doc.find("gpus");
  if (gpus == doc.end()) return "missing \"gpus\"";
  if (!gpus->is_array()) return "\"gpus\" must be an array";
  for (std::size_t i = 0; i < gpus->size(); ++i) {
    const json& g = (*gpus)[i];
    if (g.is_null()) {
      out.gpus.emplace_back(nullptr);
      continue;
    }
    if (!g.is_object()) return "gpus[" + std::to_string(i) + "] must be an object or null";
    auto gpu = std::make_shared<Dictionary>();
    for (const auto& [key, value] : g.items()) {
      std::optional<Variant> v = ToVariant(value);
      if (!v) {
        return "gpus[" + std::to_string(i) + "] " + display::JsonString(key) + ": " +
               (value.is_binary() ? OutsideTheRange(value)
                                  : std::string("a nested value (") + value.type_name() +
                                        ") is not a statistic");
      }
      gpu->Value(Variant(key), std::move(*v));
    }
    out.gpus.emplace_back(std::move(gpu));
  }
  return {};
}

// Reads one line of the trace onto the lines before it; returns what was
// wrong, or an empty string.
std::string TakeLine(std::string_view raw, std::vector<Line>& lines) {
  if (raw.find_first_not_of(" \t\r") == std::string_view::npos) return {};
  Line line{};
  std::string why = ParseLine(raw, line);
  if (!why.empty()) return why;
  if (!lines.empty() && line.t < lines.back().t) {
    return "\"t\" goes back in time, from " + std::to_string(lines.back().t) + " to " +
           std::to_string(line.t);
  }
  lines.push_back(std::move(line));
  return {};
}

LoadedTrace Loaded(std::string error, std::vector<Line> lines, std::string_view name,
                   std::function<std::int64_t()> now_ms) {
  LoadedTrace result;
  if (error.empty() && lines.empty()) error = display::Escaped(name) + ": the trace holds no lines";
  if (!error.empty()) {
    result.error = std::move(error);
    return result;
  }
  result.source = std::make_unique<Replay>(std::move(lines), std::move(now_ms));
  return result;
}

}  // namespace

LoadedTrace ParseReplay(std::string_view text, const std::string& file_name,
                        std::function<std::int64_t()> now_ms) {
  std::vector<Line> lines;
  std::string error = runtime::TakeLines(
      text, file_name, [&lines](std::string_view raw) { return TakeLine(raw, lines); });
  return Loaded(std::move(error), std::move(lines), file_name, std::move(now_ms));
}

LoadedTrace LoadReplay(const std::string& path, std::function<std::int64_t()> now_ms) {
  std::vector<Line> lines;
  std::string error = runtime::ReadLines(
      path, "the trace", [&lines](std::string_view raw) { return TakeLine(raw, lines); });
  return Loaded(std::move(error), std::move(lines), path, std::move(now_ms));
}

}  // namespace stats
