#include "platform/display/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/terminal_menu.h"
#include "platform/display/terminal_text.h"
#include "platform/framework/MenuItem.h"
#include "platform/framework/event_loop.h"
#include "platform/framework/quoting.h"
#include "platform/framework/runtime.h"
#include "platform/toolkit/NSMenuMBS.h"
#include "platform/toolkit/NSStatusItemMBS.h"
#include "platform/toolkit/NSViewMBS.h"

// Last: curses defines macros with common names.
#include <curses.h>
#include <termcap.h>

namespace display {

namespace {

using term::Glyph;

// The screen while it is drawn, so that every way out of the process can
// give the terminal back.
SCREEN* g_screen = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void RestoreTerminal() {
  if (g_screen && !isendwin()) endwin();
}

[[noreturn]] void RestoreAndTerminate() {
  RestoreTerminal();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void GuardExits() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  std::atexit(RestoreTerminal);
  g_previous_terminate = std::set_terminate(RestoreAndTerminate);
}

constexpr int kTrackColumns = 21;
constexpr int kMenuTop = 2;  // under the menu bar and the help line
constexpr short kLabelPair = 1;
constexpr short kAlertPair = 2;

// The characters of frames and the slider: line drawing where the terminal
// speaks UTF-8, plain ASCII elsewhere.
struct Lines {
  const char *h, *v, *top_left, *top_right, *tee_left, *tee_right, *bottom_left, *bottom_right,
      *knob;
};
constexpr Lines kUtf8Lines{"\u2500", "\u2502", "\u250c", "\u2510", "\u251c",
                           "\u2524", "\u2514", "\u2518", "\u25cf"};
constexpr Lines kAsciiLines{"-", "|", "+", "+", "+", "+", "+", "+", "O"};

// Where the open menu was drawn, for the mouse.
struct MenuPlace {
  bool shown = false;
  int top = 0, left = 0, width = 0;  // the box, borders included
  int track_left = 0;                // screen column of the slider's first cell
  std::size_t entries = 0;
};

class Terminal final : public Display {
 public:
  ~Terminal() override { Finish(); }

  void Start(loop::EventLoop& loop) override {
    loop_ = &loop;
    if (!isatty(STDOUT_FILENO)) {
      std::fputs(
          "vorelka: cannot draw in the terminal: standard output is not a terminal; "
          "try --ui=headless\n",
          stderr);
      runtime::RequestQuit(1);
      return;
    }
    // Only the character set: numbers keep the C locale's format.
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // A terminal that curses does not know, or one that cannot place the
    // cursor (TERM=dumb), where curses could only write blanks.
    const char* term = std::getenv("TERM");
    if (tgetent(nullptr, term) == 1 && tgetstr("cm", nullptr)) {
      screen_ = newterm(nullptr, stdout, stdin);
    }
    if (!screen_) {
      std::fprintf(stderr, "vorelka: cannot draw in this terminal (TERM=%s); try --ui=headless\n",
                   term ? runtime::Quotable(term).c_str() : "not set");
      runtime::RequestQuit(1);
      return;
    }
    g_screen = screen_;
    GuardExits();
    cbreak();  // Ctrl-C still raises SIGINT, which quits in order
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    set_escdelay(25);
    // Motion reports too, so that the knob follows a drag.
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | REPORT_MOUSE_POSITION,
              nullptr);
    mouseinterval(0);  // presses and releases at once, no wait for a click
    if (has_colors()) {
      start_color();
      use_default_colors();
      init_pair(kAlertPair, COLOR_RED, -1);
    }
    loop.Watch(STDIN_FILENO, [this] { OnInput(); });
    dirty_ = true;
    Flush();
  }

  void MenuBarInstalled(const MenuBar& bar) override {
    menus_.clear();
    for (std::size_t i = 0; i < bar.Count(); ++i) {
      if (const auto menu = bar.Item(i); menu && menu->Visible()) menus_.push_back(menu->Text());
    }
    MarkDirty();
  }
  void StatusItemShown(const std::shared_ptr<NSStatusItemMBS>& item) override {
    item_ = item;
    MarkDirty();
  }
  void StatusItemTitle(const NSStatusItemMBS&) override { MarkDirty(); }
  void StatusItemMenu(const NSStatusItemMBS&) override { MarkDirty(); }
  void StatusItemClosed(const NSStatusItemMBS&) override {
    keys_.Close();
    // At once: the program may pause before the loop draws again.
    dirty_ = true;
    Flush();
  }
  void MenuItemTitle(const NSMenuItemMBS&) override { MarkDirty(); }
  void LabelText(const NSTextMBS&) override { MarkDirty(); }
  void SliderValue(const NSSliderMBS&) override { MarkDirty(); }
  void TimerEnabled(bool) override {}
  void TimerPeriod(std::int64_t) override {}

  void MessageBox(const std::string& text) override {
    if (!screen_ || output_gone_) return;
    message_ = text;
    Draw();
    WaitForDismissal();
    message_.reset();
    MarkDirty();
  }

  void Exception(std::string_view name, std::string_view event) override {
    alert_ = std::string(name) + " in " + std::string(event);
    if (finished_) return ReportAlert();
    MarkDirty();
  }

  void Exit(int) override {}

  void Notice(std::string_view text) override {
    notice_ = std::string(text);
    MarkDirty();
  }

  void Resized() override {
    if (!screen_) return;
    winsize size{};
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != rows || size.ws_col != cols)) {
      resizeterm(size.ws_row, size.ws_col);
    }
    MarkDirty();
  }

  // curses gives the screen back on fg, but sends the keypad mode again
  // only when it next reads a key, and that key would arrive in the other
  // mode (an arrow as Escape and two characters): send it now.
  void Resumed() override {
    if (!screen_) return;
    keypad(stdscr, TRUE);
    MarkDirty();
  }

  void Finish() override {
    if (finished_) return;
    finished_ = true;
    if (loop_) {
      loop_->Unwatch(STDIN_FILENO);
      if (flush_timer_) loop_->Cancel(flush_timer_);
      flush_timer_ = 0;
    }
    if (screen_) {
      mousemask(0, nullptr);
      endwin();
      g_screen = nullptr;
      delscreen(screen_);
      screen_ = nullptr;
    }
    // Seen by nobody while the screen was drawn: say it now.
    ReportAlert();
    // Gone with the screen, but still worth reading.
    // It may quote an option (the --sysfs-root it looked under).
    if (!notice_.empty()) std::fprintf(stderr, "vorelka: %s\n", runtime::Quotable(notice_).c_str());
  }

 private:
  std::shared_ptr<NSStatusItemMBS> Item() const {
    auto item = item_.lock();
    return item && item->OnScreen() ? item : nullptr;
  }
  const NSMenuMBS* Menu() const {
    const auto item = Item();
    return item ? item->menu().get() : nullptr;
  }

  void ReportAlert() {
    if (alert_.empty()) return;
    std::fprintf(stderr, "vorelka: exception %s\n", alert_.c_str());
    alert_.clear();
  }

  // Drawing happens once, after everything the current callback changes.
  void MarkDirty() {
    dirty_ = true;
    if (!screen_ || !loop_ || flush_timer_) return;
    flush_timer_ = loop_->At(loop_->Now(), [this] {
      flush_timer_ = 0;
      Flush();
    });
  }

  void Flush() {
    if (!screen_ || !dirty_ || output_gone_) return;
    dirty_ = false;
    Draw();
  }

  std::vector<Glyph> Safe(std::string_view text) const { return term::SafeGlyphs(text, utf8_); }
  std::string_view CutMark() const { return utf8_ ? "\u2026" : "<"; }
  std::string_view EndMark() const { return utf8_ ? "\u2026" : ">"; }

  // Writes glyphs from column x while they fit before column `limit`;
  // returns the column after the last one written.
  int Put(int y, int x, const std::vector<Glyph>& glyphs, int limit, attr_t attr = A_NORMAL,
          short pair = 0) {
    wattr_set(stdscr, attr, pair, nullptr);
    for (const Glyph& g : glyphs) {
      if (x < 0 || x + g.width > limit) break;
      mvwaddstr(stdscr, y, x, g.text.c_str());
      x += g.width;
    }
    return x;
  }
  int Repeat(int y, int x, const char* what, int count, int limit, attr_t attr = A_NORMAL) {
    return Put(y, x,
               std::vector<Glyph>(static_cast<std::size_t>(std::max(count, 0)), Glyph{what, 1}),
               limit, attr);
  }
  int PutFitted(int y, int x, const term::Fitted& f, attr_t attr = A_NORMAL, short pair = 0) {
    wattr_set(stdscr, attr, pair, nullptr);
    mvwaddstr(stdscr, y, x, f.text.c_str());
    return x + f.width;
  }

  void Draw() {
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    werase(stdscr);
    place_ = MenuPlace{};
    if (rows > 0 && cols > 0) {
      DrawMenuBar(cols);
      if (rows > 1) DrawHelp(cols);
      if (keys_.IsOpen() && rows > kMenuTop) DrawMenu(rows, cols);
      if (message_) DrawMessage(rows, cols);
    }
    wnoutrefresh(stdscr);
    doupdate();
    CheckOutput();
  }

  // curses does not tell when a write fails. A terminal that was closed or
  // hung up under us shows it on the descriptor: nobody sees what we draw
  // any more, so quit.
  void CheckOutput() {
    pollfd p{STDOUT_FILENO, 0, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) return;
    output_gone_ = true;
    if (runtime::Quitting()) return;  // on its way out already (the hang-up's SIGHUP)
    std::fputs("vorelka: cannot write to the terminal any more (it was closed or hung up)\n",
               stderr);
    runtime::RequestQuit(1);
  }

  void DrawMenuBar(int cols) {
    Repeat(0, 0, " ", cols, cols, A_REVERSE);
    int x = 0;
    for (const std::string& text : menus_) {
      if (text.empty()) continue;  // an empty menu takes no room
      const term::Fitted f = term::FitRight(Safe(text), cols - x - 1, EndMark());
      x = PutFitted(0, x + 1, f, A_REVERSE);
    }
    title_left_ = title_width_ = 0;
    const auto item = Item();
    if (!item) return;
    const int room = std::max(cols - x - (x > 0 ? 1 : 0), 0);
    const term::Fitted title = term::FitLeft(Safe(item->Title()), room, CutMark());
    title_left_ = cols - title.width;
    title_width_ = title.width;
    PutFitted(0, title_left_, title, keys_.IsOpen() ? A_BOLD : A_REVERSE);
  }

  // The keys that work now, and nothing else.
  std::string KeysHelp() const {
    if (message_) return "Enter: OK  Ctrl-C: quit";
    const NSMenuMBS* menu = Menu();
    if (!menu) return "q: quit";
    if (!keys_.IsOpen()) return "Enter/Down: menu  q: quit";
    const auto selected = menu->itemAtIndex(keys_.Selected());
    const bool on_slider = selected && term::SliderOf(*selected);
    return std::string("Up/Down: entry  Enter: choose  ") +
           (on_slider ? "Left/Right: interval  " : "") + "Esc: close  q: quit";
  }

  // What the statistics source had to say comes first, then an exception
  // nothing caught, or else the keys.
  void DrawHelp(int cols) {
    int x = 0;
    if (!notice_.empty()) {
      std::string line = notice_ + "  ";
      line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
      x = PutFitted(1, 0, term::FitRight(Safe(line), cols, EndMark()), A_BOLD);
    }
    if (!alert_.empty()) {
      const std::string text = "Exception " + alert_ + " (any key clears this)";
      PutFitted(1, x, term::FitRight(Safe(text), cols - x, EndMark()), A_BOLD,
                has_colors() ? kAlertPair : 0);
    } else {
      PutFitted(1, x, term::FitRight(Safe(KeysHelp()), cols - x, EndMark()), A_DIM);
    }
  }

  struct Row {
    std::vector<Glyph> text;              // an entry's title
    std::shared_ptr<NSSliderMBS> slider;  // the interval row
    std::vector<Glyph> label;             // its label, padded
    std::shared_ptr<NSColorMBS> label_background;
    bool separator = false;
  };

  std::vector<Row> Rows(const NSMenuMBS& menu) const {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < menu.numberOfItems(); ++i) {
      const auto entry = menu.itemAtIndex(i);
      Row row;
      row.separator = entry->isSeparatorItem();
      if (!row.separator && entry->view()) {
        row.slider = term::SliderOf(*entry);
        for (const auto& sub : entry->view()->subviews()) {
          if (const auto label = std::dynamic_pointer_cast<NSTextMBS>(sub)) {
            row.label = Safe(" " + label->text() + " ");
            row.label_background = label->backgroundColor();
            break;
          }
        }
      } else if (!row.separator) {
        row.text = Safe(entry->Title());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  static int ContentWidth(const Row& row) {
    if (row.separator) return 0;
    int width = term::WidthOfGlyphs(row.text);
    if (row.slider) width += kTrackColumns;
    if (!row.label.empty()) width += (row.slider ? 1 : 0) + term::WidthOfGlyphs(row.label);
    return width;
  }

  short LabelPair(const std::shared_ptr<NSColorMBS>& background) {
    if (!background || !has_colors()) return 0;
    const short color = COLORS >= 256
                            ? static_cast<short>(term::NearestColor256(background->redComponent(),
                                                                       background->greenComponent(),
                                                                       background->blueComponent()))
                            : COLOR_WHITE;
    if (color != label_color_) {
      init_pair(kLabelPair, COLOR_BLACK, color);
      label_color_ = color;
    }
    return kLabelPair;
  }

  // A frame's top, bottom or separator line from column left, `width` wide,
  // drawn only before column `right`.
  void DrawEdge(int y, int left, int width, int right, const char* start, const char* end,
                attr_t attr = A_NORMAL) {
    const Lines& lines = utf8_ ? kUtf8Lines : kAsciiLines;
    int x = Repeat(y, left, start, 1, right, attr);
    x = Repeat(y, x, lines.h, width - 2, right, attr);
    Repeat(y, x, end, 1, right, attr);
  }
  void DrawSides(int y, int left, int width, int right, attr_t attr = A_NORMAL) {
    const Lines& lines = utf8_ ? kUtf8Lines : kAsciiLines;
    Repeat(y, left, lines.v, 1, right, attr);
    Repeat(y, left + width - 1, lines.v, 1, right, attr);
  }

  void DrawMenu(int rows, int cols) {
    const NSMenuMBS* menu = Menu();
    if (!menu) return;
    const std::vector<Row> entries = Rows(*menu);
    int inner = 0;
    for (const Row& row : entries) inner = std::max(inner, ContentWidth(row));
    const int width = inner + 4;  // borders and a space inside each
    place_.shown = true;
    place_.entries = entries.size();
    place_.top = kMenuTop;
    place_.left = std::max(std::min(title_left_, cols - width), 0);
    place_.width = width;
    place_.track_left = place_.left + 2;
    const int left = place_.left;
    const int right = std::min(left + width, cols);  // first column not drawn
    const Lines& lines = utf8_ ? kUtf8Lines : kAsciiLines;

    DrawEdge(kMenuTop, left, width, right, lines.top_left, lines.top_right);
    int y = kMenuTop + 1;
    for (std::size_t i = 0; i < entries.size() && y < rows; ++i, ++y) {
      const Row& row = entries[i];
      if (row.separator) {
        DrawEdge(y, left, width, right, lines.tee_left, lines.tee_right);
        continue;
      }
      const attr_t attr = i == keys_.Selected() ? A_REVERSE : A_NORMAL;
      DrawSides(y, left, width, right);
      Repeat(y, left + 1, " ", width - 2, right, attr);
      const int limit = std::min(left + width - 2, right);
      int x = left + 2;
      if (row.slider) {
        const int knob = term::KnobColumn(row.slider->doubleValue(), row.slider->minValue(),
                                          row.slider->maxValue(), kTrackColumns);
        x = Repeat(y, x, lines.h, knob, limit, attr);
        x = Repeat(y, x, lines.knob, 1, limit, attr | A_BOLD);
        x = Repeat(y, x, lines.h, kTrackColumns - knob - 1, limit, attr);
        if (!row.label.empty()) ++x;
      }
      const term::Fitted text = term::FitRight(row.text, limit - x, EndMark());
      x = PutFitted(y, x, text, attr);
      if (!row.label.empty()) {
        const term::Fitted label = term::FitRight(row.label, limit - x, EndMark());
        PutFitted(y, x, label, A_NORMAL, LabelPair(row.label_background));
      }
    }
    if (y < rows) DrawEdge(y, left, width, right, lines.bottom_left, lines.bottom_right);
  }

  void DrawMessage(int rows, int cols) {
    std::vector<std::vector<Glyph>> lines;
    std::string_view rest = *message_;
    for (;;) {
      const std::size_t nl = rest.find('\n');
      lines.push_back(Safe(rest.substr(0, nl)));
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
    lines.push_back({});
    lines.push_back(Safe("[ OK ]"));
    int inner = 0;
    for (const auto& line : lines) inner = std::max(inner, term::WidthOfGlyphs(line));
    const int width = std::min(inner + 4, cols);
    const int height = std::min(static_cast<int>(lines.size()) + 2, rows);
    const int left = (cols - width) / 2;
    const int top = (rows - height) / 2;
    const int right = left + width;
    const int bottom = top + height - 1;
    const Lines& frame = utf8_ ? kUtf8Lines : kAsciiLines;
    DrawEdge(top, left, width, right, frame.top_left, frame.top_right, A_REVERSE);
    if (bottom > top)
      DrawEdge(bottom, left, width, right, frame.bottom_left, frame.bottom_right, A_REVERSE);
    for (int y = top + 1; y < bottom; ++y) {
      DrawSides(y, left, width, right, A_REVERSE);
      Repeat(y, left + 1, " ", width - 2, right, A_REVERSE);
      const std::size_t line = static_cast<std::size_t>(y - top - 1);
      if (line >= lines.size()) continue;
      const term::Fitted f = term::FitRight(lines[line], width - 4, EndMark());
      // The OK button is centred, the text starts at the left.
      const int x = line + 1 == lines.size() ? left + (width - f.width) / 2 : left + 2;
      PutFitted(y, x, f, A_REVERSE);
    }
  }

  // Input ----------------------------------------------------------------

  // stdin was readable yet gave nothing: is that its end (or a hang-up)?
  static bool AtEndOfInput() {
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  void OnInput() {
    if (!screen_) return;
    bool got_any = false;
    for (int ch; !runtime::Quitting() && screen_ && (ch = wgetch(stdscr)) != ERR;) {
      got_any = true;
      HandleKey(ch);
    }
    if (!got_any && AtEndOfInput()) {
      // Nobody can give us keys any more: quit in order.
      loop_->Unwatch(STDIN_FILENO);
      Quit(0);
    }
    MarkDirty();
  }

  void HandleKey(int ch) {
    if (ch == KEY_MOUSE) return HandleMouse();
    if (ch == KEY_RESIZE) return;  // curses' echo of our own resizeterm()
    alert_.clear();
    static constexpr struct {
      int ch;
      term::Key key;
    } kKeys[] = {
        {KEY_UP, term::Key::kUp},       {KEY_DOWN, term::Key::kDown}, {KEY_LEFT, term::Key::kLeft},
        {KEY_RIGHT, term::Key::kRight}, {'\n', term::Key::kEnter},    {'\r', term::Key::kEnter},
        {KEY_ENTER, term::Key::kEnter}, {27, term::Key::kEscape},     {'q', term::Key::kQuit},
        {'Q', term::Key::kQuit},
    };
    term::Key key = term::Key::kOther;
    for (const auto& k : kKeys) {
      if (k.ch == ch) key = k.key;
    }
    keys_.Handle(key, Menu());
  }

  // The menu entry at a screen cell, or npos.
  std::size_t EntryAt(int y, int x) const {
    if (!place_.shown || x <= place_.left || x >= place_.left + place_.width - 1) {
      return std::string::npos;
    }
    const int index = y - place_.top - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= place_.entries) return std::string::npos;
    return static_cast<std::size_t>(index);
  }

  void MoveKnob(NSSliderMBS& slider, int x) {
    const double min = slider.minValue();
    const double max = slider.maxValue();
    const int cell = std::clamp(x - place_.track_left, 0, kTrackColumns - 1);
    const double value =
        term::ValueAtColumn(cell, min, max, kTrackColumns, term::SliderStep(min, max));
    if (value != slider.doubleValue()) slider.UserMove(value);
  }

  std::shared_ptr<NSSliderMBS> SliderAt(const NSMenuMBS* menu, std::size_t entry) const {
    const auto item = menu && entry != std::string::npos ? menu->itemAtIndex(entry) : nullptr;
    return item ? term::SliderOf(*item) : nullptr;
  }

  // A press on the title opens or closes the menu; in the open menu it
  // selects an entry (chosen when released on it) or grabs the knob; a press
  // anywhere else closes the menu.
  void Press(const NSMenuMBS* menu, int y, int x) {
    const bool on_title = y == 0 && x >= title_left_ && x < title_left_ + title_width_;
    const std::size_t entry = EntryAt(y, x);
    if (on_title) {
      if (keys_.IsOpen()) {
        keys_.Close();
      } else {
        keys_.Open(menu);
      }
      return;
    }
    if (!keys_.IsOpen() || !menu) return;
    if (entry == std::string::npos) return keys_.Close();
    keys_.Select(*menu, entry);
    const auto slider = SliderAt(menu, entry);
    if (slider && x >= place_.track_left && x < place_.track_left + kTrackColumns) {
      dragging_ = entry;
      MoveKnob(*slider, x);
    } else {
      pressed_ = entry;
    }
  }

  void HandleMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK) return;
    const NSMenuMBS* menu = Menu();
    keys_.Check(menu);
    if (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
      alert_.clear();
      pressed_ = dragging_ = std::string::npos;
      Press(menu, event.y, event.x);
    } else if (const auto held = SliderAt(menu, dragging_)) {
      MoveKnob(*held, event.x);
    } else if (keys_.IsOpen() && menu && EntryAt(event.y, event.x) != std::string::npos) {
      keys_.Select(*menu, EntryAt(event.y, event.x));  // the selection follows the pointer
    }
    if (event.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) {
      const std::size_t entry = EntryAt(event.y, event.x);
      if (pressed_ != std::string::npos && pressed_ == entry && menu && keys_.IsOpen()) {
        keys_.Choose(*menu, entry);
      }
      pressed_ = dragging_ = std::string::npos;
    }
  }

  // The modal wait of a message box: the loop is not re-entrant, so stdin
  // is read here directly until Enter or a click, and signals are handled
  // here too: one that quits takes the box away at once.
  void WaitForDismissal() {
    while (screen_ && !output_gone_) {
      pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {runtime::SignalDescriptor(), POLLIN, 0}};
      if (poll(p, p[1].fd >= 0 ? 2 : 1, -1) < 0) {
        if (errno != EINTR) return;
        continue;
      }
      if (p[1].revents != 0) {
        runtime::HandleSignals();
        if (runtime::Quitting()) return;
        Draw();  // the size may have changed
      }
      if (p[0].revents == 0) continue;
      bool got_any = false;
      for (int ch; (ch = wgetch(stdscr)) != ERR;) {
        got_any = true;
        MEVENT event{};
        if (ch == '\n' || ch == '\r' || ch == KEY_ENTER) return;
        if (ch == KEY_MOUSE && getmouse(&event) == OK &&
            (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) {
          return;
        }
      }
      if (!got_any && AtEndOfInput()) return;
    }
  }

  loop::EventLoop* loop_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool utf8_ = false;
  bool finished_ = false;
  bool dirty_ = false;
  bool output_gone_ = false;  // the terminal was closed or hung up
  loop::EventLoop::TimerId flush_timer_ = 0;

  std::vector<std::string> menus_;  // the menu bar's top-level menus
  std::weak_ptr<NSStatusItemMBS> item_;
  std::string alert_;   // the last exception nothing caught, until a key
  std::string notice_;  // what the statistics source told the person
  std::optional<std::string> message_;
  short label_color_ = -2;

  term::MenuKeys keys_;
  MenuPlace place_;
  int title_left_ = 0;
  int title_width_ = 0;
  std::size_t pressed_ = std::string::npos;   // entry a click started on
  std::size_t dragging_ = std::string::npos;  // interval row whose knob is held
};

}  // namespace

std::unique_ptr<Display> MakeTerminal() { return std::make_unique<Terminal>(); }

}  // namespace display
