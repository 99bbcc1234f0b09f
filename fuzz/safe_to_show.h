// What the program shows a person, on the terminal or in an error, must not
// drive the terminal.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// No C0 control, no DEL, no C1 control (C2 80 to C2 9F in UTF-8), and
// nothing that is not UTF-8 (a lone 0x9B is a control to some terminals).
inline bool SafeToShow(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (b < 0x20 || b == 0x7f || (b == 0xc2 && next >= 0x80 && next < 0xa0)) return false;
  }
  try {
    (void)nlohmann::json(std::string(text)).dump();  // refuses what is not UTF-8
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
  return true;
}
