// The floor for a tick: the same title line as the program writes, built
// with the same appends from fixed readings, and written with one write().
#pragma once

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <string>

namespace floor_tick {

inline std::string Decimal(std::int64_t v) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

inline bool WriteTitleLine(int fd, std::int64_t now_ms) {
  std::string title;
  title.reserve(96);
  title += "Load:";
  title += Decimal(40);
  title += " % ";
  title += "  Dec:";
  title += "Y";
  title += " Enc:";
  title += "N";
  title += "  GPU/VRAM:";
  title += Decimal(1400);
  title += "/";
  title += Decimal(1750);
  title += " MHz  T:";
  title += Decimal(47);
  title += " C  P:";
  title += Decimal(55);
  title += " W  F:";
  title += Decimal(1400);
  title += " RPM";
  std::string line = Decimal(now_ms);
  line += " status-item title \"";
  line += title;
  line += "\"\n";
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace floor_tick
