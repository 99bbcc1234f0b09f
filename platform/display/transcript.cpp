/*
 * A headless Display that writes one line for each visible change to a Sink and replays scripted
 * actions. TakeAction parses an actions file line by line into ScriptedAction values. Start
 * schedules each action on the event loop, and Perform turns it into a toolkit user operation or
 * Quit, writing an "action ignored" line when there is no target. Every line is built in the
 * reused line_ buffer by BeginLine and EndLine. The first failed write sets failed_, which
 * silences all later lines, and requests a quit with code 1.
 */
#include "platform/display/transcript.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/framework/MenuItem.h"
#include "platform/framework/Variant.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/quoting.h"
#include "platform/framework/runtime.h"
#include "platform/framework/text_file.h"
#include "platform/toolkit/NSMenuMBS.h"
#include "platform/toolkit/NSStatusItemMBS.h"
#include "platform/toolkit/NSViewMBS.h"

namespace display {

namespace {

// Appends JSON text (valid UTF-8) to out with DEL and the C1 controls
// (U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F) escaped as
// \u007f to \u009f: a terminal would take them as controls too. In valid
// UTF-8 a C2 byte always starts a character, so the scan cannot misread.
void AppendEscapingWideControls(std::string& out, std::string_view json) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto b = static_cast<unsigned char>(json[i]);
    // 0x100 lies outside the byte range, so it marks "copy this byte unchanged".
    unsigned code = 0x100;  // none
    if (b == 0x7f) {
      code = b;
    } else if (b == 0xc2 && i + 1 < json.size()) {
      const auto next = static_cast<unsigned char>(json[i + 1]);
      if (next >= 0x80 && next < 0xa0) code = next;
    }
    if (code == 0x100) {
      out += json[i];
      continue;
    }
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 0xf];
    if (code != 0x7f) ++i;
  }
}

// Appends s to out as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view s) {
  // Every title goes through here once a tick. Printable ASCII without a
  // quote or backslash is its own JSON text; anything else takes the
  // library's escaping and its replacement of bytes that are not UTF-8,
  // and then the escaping of the controls beyond ASCII.
  const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (!plain) {
    // No indentation and no ASCII-only escaping: the library escapes quotes, backslashes and C0
    // controls, and the replace handler puts U+FFFD in place of bytes that are not UTF-8.
    const std::string escaped = nlohmann::json(std::string(s)).dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    AppendEscapingWideControls(out, escaped);
    return;
  }
  out += '"';
  out += s;
  out += '"';
}

}  // namespace

std::string JsonString(std::string_view s) {
  std::string out;
  // Exact for the plain case: the text plus two quotes.
  out.reserve(s.size() + 2);
  AppendJsonString(out, s);
  return out;
}

// Scripted actions ---------------------------------------------------------

namespace {

bool ParseInt(std::string_view word, std::int64_t& out) {
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  // Empty input, trailing characters, a leading '+' or a value too large for 64 bits all fail.
  return ec == std::errc() && end == word.data() + word.size();
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Reads one line of an actions file onto the actions before it; returns what
// was wrong, or an empty string.
std::string TakeAction(std::string_view line, std::vector<ScriptedAction>& actions) {
  // Lines ending in CRLF parse like lines ending in LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> w = Words(line);
  // Only a first word beginning with '#' makes a comment, so "10 quit # x" has four words and is
  // an unknown action.
  if (w.empty() || w[0].front() == '#') return {};

  ScriptedAction a;
  if (!ParseInt(w[0], a.at_ms) || a.at_ms < 0) {
    return "bad time '" + runtime::Quotable(w[0]) + "' (milliseconds, 0 or more)";
  }
  if (w.size() < 2) return "an action is missing after the time";
  if (w[1] == "quit" && w.size() == 2) {
    a.kind = ScriptedAction::Kind::kQuit;
  } else if (w[1] == "choose" && w.size() == 3) {
    a.kind = ScriptedAction::Kind::kChoose;
    // Entries are 1-based, matching the numbers the transcript writes for menu lines; slide
    // accepts any integer, negatives too.
    if (!ParseInt(w[2], a.argument) || a.argument < 1) {
      return "bad entry '" + runtime::Quotable(w[2]) + "' (a number from 1)";
    }
  } else if (w[1] == "slide" && w.size() == 3) {
    a.kind = ScriptedAction::Kind::kSlide;
    if (!ParseInt(w[2], a.argument)) {
      return "bad slider value '" + runtime::Quotable(w[2]) + "' (a whole number)";
    }
  } else {
    // The message quotes the line from the action word onward, so surplus words show up in it.
    return "unknown action '" + runtime::Quotable(line.substr(line.find(w[1]))) +
           "' (choose N, slide V or quit)";
  }
  // Actions are kept in file order, not sorted by time.
  actions.push_back(a);
  return {};
}

LoadedActions Loaded(std::string error, std::vector<ScriptedAction> actions) {
  LoadedActions result;
  // Any error discards every action parsed before it.
  if (error.empty()) {
    result.actions = std::move(actions);
  } else {
    result.error = std::move(error);
  }
  return result;
}

}  // namespace

LoadedActions ParseActions(std::string_view text, const std::string& file_name) {
  std::vector<ScriptedAction> actions;
  std::string error = runtime::TakeLines(
      text, file_name, [&actions](std::string_view line) { return TakeAction(line, actions); });
  return Loaded(std::move(error), std::move(actions));
}

LoadedActions LoadActions(const std::string& path) {
  std::vector<ScriptedAction> actions;
  std::string error = runtime::ReadLines(
      path, "the actions file",
      [&actions](std::string_view line) { return TakeAction(line, actions); });
  return Loaded(std::move(error), std::move(actions));
}

bool HasQuit(const std::vector<ScriptedAction>& actions) {
  for (const ScriptedAction& a : actions) {
    if (a.kind == ScriptedAction::Kind::kQuit) return true;
  }
  return false;
}

Sink StdoutSink() {
  return [failed = false](std::string_view line) mutable {
    // After one failure, later lines are refused without writing, so the message appears once for
    // this sink.
    if (failed) return false;
    std::string_view rest = line;
    while (!rest.empty()) {
      // write may take only part of the line, so the loop writes the rest; a signal interruption
      // is retried, and 0 or another error stops it.
      const ssize_t n = write(STDOUT_FILENO, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = true;
        std::fprintf(stderr, "vorelka: cannot write the transcript to standard output: %s\n",
                     n < 0 ? std::strerror(errno) : "nothing written");
        return false;
      }
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };
}

// The transcript --------------------------------------------------------------

namespace {

std::string DescribeView(const NSViewMBS& view) {
  std::string out;
  // Only the direct subviews are described, each as one word group: slider with its integer value
  // and range, label with its JSON text, or plain view.
  for (const auto& sub : view.subviews()) {
    if (const auto* slider = dynamic_cast<const NSSliderMBS*>(sub.get())) {
      out += " slider " + ToText(slider->intValue()) + " range " +
             DoubleToString(slider->minValue()) + ".." + DoubleToString(slider->maxValue());
    } else if (const auto* text = dynamic_cast<const NSTextMBS*>(sub.get())) {
      out += " label " + JsonString(text->text());
    } else {
      out += " view";
    }
  }
  return out;
}

class Transcript final : public Display {
 public:
  Transcript(Sink sink, std::vector<ScriptedAction> actions)
      : sink_(std::move(sink)), actions_(std::move(actions)) {}

  void Start(loop::EventLoop& loop) override {
    for (const ScriptedAction& a : actions_) {
      // Each action is copied into its callback, so the loop runs it at its time with no reference
      // into actions_.
      loop.At(a.at_ms, [this, a] { Perform(a); });
    }
  }

  void MenuBarInstalled(const MenuBar& bar) override {
    std::string line = "menubar";
    for (std::size_t i = 0; i < bar.Count(); ++i) line += " " + JsonString(bar.Item(i)->Name());
    Write(line);
  }
  void StatusItemShown(const std::shared_ptr<NSStatusItemMBS>& item) override {
    // A weak reference: the transcript does not keep the item alive, and Perform locks it anew
    // each time.
    item_ = item;
    Write("status-item shown");
  }
  void StatusItemTitle(const NSStatusItemMBS& item) override {
    // Once a tick: built in the reused line, without a string in between.
    if (failed_) return;
    std::string& line = BeginLine();
    line += "status-item title ";
    AppendJsonString(line, item.Title());
    EndLine();
  }
  void StatusItemMenu(const NSStatusItemMBS& item) override {
    Write("status-item menu");
    const auto& menu = item.menu();
    if (!menu) return;
    for (std::size_t i = 0; i < menu->numberOfItems(); ++i) {
      const auto entry = menu->itemAtIndex(i);
      // Entries are numbered from 1, the same numbers "choose N" takes.
      std::string line = "menu " + std::to_string(i + 1);
      if (entry->isSeparatorItem()) {
        line += " separator";
      } else if (entry->view()) {
        line += " view" + DescribeView(*entry->view());
      } else {
        line += " item " + JsonString(entry->Title());
      }
      Write(line);
    }
  }
  void StatusItemClosed(const NSStatusItemMBS&) override { Write("status-item closed"); }
  void MenuItemTitle(const NSMenuItemMBS& item) override {
    const auto menu = item.menu();
    if (!menu) return;
    Write("menu " + std::to_string(menu->Position(item)) + " title " + JsonString(item.Title()));
  }
  void LabelText(const NSTextMBS& label) override { Write("label " + JsonString(label.text())); }
  // Slider changes write no line.
  void SliderValue(const NSSliderMBS&) override {}
  void TimerEnabled(bool enabled) override {
    Write(std::string("timer enabled ") + (enabled ? "true" : "false"));
  }
  void TimerPeriod(std::int64_t period_ms) override { Write("timer period " + ToText(period_ms)); }
  void MessageBox(const std::string& text) override { Write("msgbox " + JsonString(text)); }
  void Exception(std::string_view name, std::string_view event) override {
    Write("exception " + std::string(name) + " in " + std::string(event));
  }
  void Exit(int code) override { Write("exit " + std::to_string(code)); }
  // For the person, not the transcript: one line on stderr; a withdrawal
  // needs none. It may quote an option (the --sysfs-root it looked under).
  void Notice(std::string_view text) override {
    if (text.empty()) return;
    // Goes to stderr through Quotable, never to the sink, so it is not part of the transcript.
    std::fprintf(stderr, "vorelka: %s\n", runtime::Quotable(text).c_str());
  }

 private:
  void Write(std::string_view what) {
    if (failed_) return;
    BeginLine() += what;
    EndLine();
  }

  // The line under construction starts with the clock's milliseconds.
  std::string& BeginLine() {
    // Without a running loop, the line is stamped 0.
    const loop::EventLoop* ev = runtime::Loop();
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, ev ? ev->Now() : 0);
    line_.assign(digits, end);
    line_ += ' ';
    return line_;
  }

  void EndLine() {
    line_ += '\n';
    if (!sink_(line_)) {
      // Nobody can read what we show any more: quit in order.
      failed_ = true;
      // Since failed_ now stops every later write, quit is requested only once.
      runtime::RequestQuit(1);
    }
  }

  void Ignored(const std::string& why) { Write("action ignored " + JsonString(why)); }

  void Perform(const ScriptedAction& a) {
    if (a.kind == ScriptedAction::Kind::kQuit) {
      // Quit works even when no status item is shown.
      Quit(0);
      return;
    }
    const auto item = item_.lock();
    if (!item || !item->OnScreen()) return Ignored("there is no status item");
    const auto& menu = item->menu();
    if (!menu) return Ignored("the status item has no menu");
    if (a.kind == ScriptedAction::Kind::kChoose) {
      // Checked against the live menu, which may have shrunk since the script was written, before
      // the 1-based number is turned into an index.
      const auto entry = a.argument >= 1 && static_cast<std::uint64_t>(a.argument) <= menu->numberOfItems()
                             ? menu->itemAtIndex(static_cast<std::size_t>(a.argument - 1))
                             : nullptr;
      if (!entry) return Ignored("the menu has no entry " + ToText(a.argument));
      // A false result from UserChoose is reported as a separator.
      if (!entry->UserChoose()) return Ignored("entry " + ToText(a.argument) + " is a separator");
      return;
    }
    // The value goes to the first slider among the direct subviews of the entries' views, in menu
    // order.
    for (std::size_t i = 0; i < menu->numberOfItems(); ++i) {
      const auto& view = menu->itemAtIndex(i)->view();
      if (!view) continue;
      for (const auto& sub : view->subviews()) {
        if (auto slider = std::dynamic_pointer_cast<NSSliderMBS>(sub)) {
          slider->UserMove(static_cast<double>(a.argument));
          return;
        }
      }
    }
    Ignored("the menu has no slider");
  }

  Sink sink_;
  std::vector<ScriptedAction> actions_;
  std::weak_ptr<NSStatusItemMBS> item_;
  std::string line_;  // kept, so that a line costs no allocation
  // Set by the first failed sink write and never cleared.
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Display> MakeTranscript(Sink sink, std::vector<ScriptedAction> actions) {
  return std::make_unique<Transcript>(std::move(sink), std::move(actions));
}

}  // namespace display
