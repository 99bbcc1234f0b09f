// The floor for a tick, as a program: writes the title line N times to
// stdout (N from the command line), as N ticks of the program would.
#include <cstdint>
#include <cstdlib>

#include "bench/floor/title_line.h"

int main(int argc, char** argv) {
  const std::int64_t ticks = argc > 1 ? std::atoll(argv[1]) : 0;
  for (std::int64_t i = 1; i <= ticks; ++i) {
    if (!floor_tick::WriteTitleLine(1, i * 2000)) return 1;
  }
  return 0;
}
