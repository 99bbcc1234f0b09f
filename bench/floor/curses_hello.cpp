// The floor for the terminal's memory: a C++ program that draws one line
// with ncurses and exits.
#include <curses.h>

int main() {
  initscr();
  mvaddstr(0, 0, "Load:40 %   Dec:Y Enc:N  GPU/VRAM:1400/1750 MHz  T:47 C  P:55 W  F:1400 RPM");
  refresh();
  endwin();
  return 0;
}
