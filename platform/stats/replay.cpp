#include "platform/stats/replay.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/framework/quoting.h"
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

// A key as the reader's errors name it: in double quotes, shown as it is.
std::string Quoted(std::string_view key) { return '"' + runtime::Quotable(key) + '"'; }

bool IsInteger(std::string_view literal) {
  return literal.find_first_of(".eE") == std::string_view::npos;
}

// What is wrong with an integer written outside the signed 64-bit range.
std::string OutsideTheRange(std::string_view digits) {
  return "the number " + std::string(digits) + " is outside the 64-bit range";
}

// Builds the document as json::parse does, through the library's public
// event interface, except that an integer written outside the signed 64-bit
// range neither becomes an unsigned number nor, past 64 bits, silently a
// double: it is kept as its digits, in a binary value (which JSON text never
// gives), so that the reader refuses each one the same way and can say where
// it stood. A number written with a fraction or an exponent stays a double.
// An integer too long even for a double (some 309 digits) stops the parse;
// it is refused at once, with its place when it stands under "t" or a GPU's
// key.
class DocumentBuilder final : public nlohmann::json_sax<json> {
 public:
  explicit DocumentBuilder(json& root) : root_(root) {}

  // What was wrong with the line, once the parse has stopped early.
  const std::string& error() const { return error_; }

  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override { return Put(value); }
  bool number_unsigned(number_unsigned_t value) override {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Put(value);
    }
    return Kept(std::to_string(value));
  }
  bool number_float(number_float_t value, const string_t& literal) override {
    return IsInteger(literal) ? Kept(literal) : Put(value);
  }
  bool string(string_t& value) override { return Put(std::move(value)); }
  bool binary(binary_t& value) override { return Put(std::move(value)); }

  bool start_object(std::size_t) override {
    open_.push_back({Place(json::object()), nullptr});
    return true;
  }
  bool key(string_t& key) override {
    Open& object = open_.back();
    // A key written twice keeps its last value, as with json::parse.
    const auto at = object.value->get_ref<json::object_t&>().try_emplace(std::move(key)).first;
    object.key = &at->first;
    member_ = &at->second;
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    open_.push_back({Place(json::array()), nullptr});
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string& last_token,
                   const json::exception& e) override {
    if (dynamic_cast<const json::out_of_range*>(&e) == nullptr) {
      // The library counts lines within the one line it was given; only the
      // column means something to the reader of the trace.
      const std::string what = e.what();
      const auto column = what.find("column ");
      error_ = "not JSON at " +
               runtime::Quotable(column == std::string::npos ? what : what.substr(column));
    } else if (IsInteger(last_token)) {
      error_ = Where() + OutsideTheRange(last_token);
    } else {
      // JSON allows 1e999; a double does not. The token is the number.
      error_ = "a number is outside the range of a double: '" + last_token + "'";
    }
    return false;
  }

 private:
  struct Open {
    json* value;             // an object or an array
    const std::string* key;  // an object's latest key
  };

  // Stores value where the document stands and returns where it went.
  json* Place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& container = *open_.back().value;
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  template <class Value>
  bool Put(Value&& value) {
    Place(json(std::forward<Value>(value)));
    return true;
  }
  bool Kept(std::string_view digits) {
    return Put(json::binary(std::vector<std::uint8_t>(digits.begin(), digits.end())));
  }

  // Where the value being read stands, as the reader's errors name it:
  // "\"t\": ", "gpus[I] \"KEY\": " (or deeper within that key), or nothing.
  std::string Where() const {
    if (open_.empty() || !open_[0].key) return {};
    if (open_.size() == 1 && *open_[0].key == "t") return "\"t\": ";
    if (open_.size() >= 3 && *open_[0].key == "gpus" && open_[1].value->is_array() &&
        open_[2].key) {
      return "gpus[" + std::to_string(open_[1].value->size() - 1) + "] " + Quoted(*open_[2].key) +
             ": ";
    }
    return {};
  }

  json& root_;
  std::vector<Open> open_;  // the objects and arrays being read, outermost first
  json* member_ = nullptr;  // where an object's next value goes
  std::string error_;
};

// The digits of an integer that DocumentBuilder kept.
std::string_view Digits(const json& kept) {
  const json::binary_t& digits = kept.get_binary();
  return {reinterpret_cast<const char*>(digits.data()), digits.size()};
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
  DocumentBuilder builder(doc);
  json::sax_parse(text, &builder);
  if (!builder.error().empty()) return builder.error();
  if (!doc.is_object()) return "a line must be a JSON object";
  for (const auto& [key, value] : doc.items()) {
    if (key != "t" && key != "gpus") {
      return "unknown field " + Quoted(key) + " (t and gpus only)";
    }
  }
  const auto t = doc.find("t");
  if (t == doc.end()) return "missing \"t\"";
  if (t->is_binary()) return "\"t\": " + OutsideTheRange(Digits(*t));
  if (t->is_number_unsigned()) {
    out.t = static_cast<std::int64_t>(t->get<std::uint64_t>());
  } else if (t->is_number_integer()) {
    return "\"t\" must not be negative, not " + t->dump();
  } else {
    return "\"t\" must be a whole number of milliseconds, not " +
           runtime::Quotable(t->dump(-1, ' ', false, json::error_handler_t::replace));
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
        return "gpus[" + std::to_string(i) + "] " + Quoted(key) + ": " +
               (value.is_binary() ? OutsideTheRange(Digits(value))
                                  : std::string("a nested value (") + value.type_name() +
                                        ") is not a statistic");
      }
      gpu->AddNewKey(Variant(key), std::move(*v));  // a JSON object holds each key once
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
  if (error.empty() && lines.empty()) {
    error = runtime::Quotable(name) + ": the trace holds no lines";
  }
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
