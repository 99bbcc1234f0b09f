/*
 * Makes outside text fit to print. Quotable walks the text one UTF-8 sequence at a time through
 * DecodeUtf8. It copies printable sequences unchanged and escapes control code points with
 * EscapedCodePoint and undecodable bytes with EscapedByte.
 */
#include "platform/framework/quoting.h"

#include <cstdio>

namespace runtime {

std::size_t DecodeUtf8(std::string_view s, char32_t& out) {
  if (s.empty()) return 0;
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  std::size_t length;
  char32_t c;
  char32_t lowest;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if ((b0 & 0xe0) == 0xc0) {
    // The lead-byte patterns 110xxxxx, 1110xxxx and 11110xxx give lengths 2 to 4. lowest is the
    // least value that needs that length, so the overlong C0 80 decodes to 0 and is refused.
    length = 2, c = b0 & 0x1fu, lowest = 0x80;
  } else if ((b0 & 0xf0) == 0xe0) {
    length = 3, c = b0 & 0x0fu, lowest = 0x800;
  } else if ((b0 & 0xf8) == 0xf0) {
    length = 4, c = b0 & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (byte(i) & 0x3fu);
  }
  if (c < lowest || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  out = c;
  return length;
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0); }

std::string EscapedByte(unsigned char byte) {
  switch (byte) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", byte);
      return buf;
    }
  }
}

std::string EscapedCodePoint(char32_t c) {
  if (c < 0x80) return EscapedByte(static_cast<unsigned char>(c));
  char buf[16];
  std::snprintf(buf, sizeof buf, c > 0xffff ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(c));
  return buf;
}

std::string Quotable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, c);
    // A bad byte is escaped alone and decoding resumes at the next byte, so valid text after it
    // still comes through.
    if (length == 0) {
      out += EscapedByte(static_cast<unsigned char>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    if (IsControl(c)) {
      out += EscapedCodePoint(c);
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace runtime
