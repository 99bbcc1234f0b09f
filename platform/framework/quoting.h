// Quoting text from outside (a file's contents, a file name, an option
// value, TERM) in what the program tells a person, so that it is shown as it
// is and yet can never drive the terminal the message goes to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// Decodes one well-formed UTF-8 sequence at the start of s; returns its
// length, or 0 when s does not start with one (overlong forms, surrogates
// and values past U+10FFFF are not well-formed).
std::size_t DecodeUtf8(std::string_view s, char32_t& out);

// C0 controls, DEL and the C1 controls (U+0080 to U+009F).
bool IsControl(char32_t c);

// The escaped form of a byte that is not text: "\t", "\n", "\r", else
// "\x1b".
std::string EscapedByte(unsigned char byte);
// The escaped form of a code point that must not be shown raw: a byte's
// form below U+0080, else "\u009b", or "\U000e0001" past U+FFFF.
std::string EscapedCodePoint(char32_t c);

// Text as a message quotes it: printable ASCII (quote and backslash
// included) and well-formed UTF-8 stay as they are; control characters and
// bytes that are not UTF-8 come out in their escaped forms.
std::string Quotable(std::string_view text);

}  // namespace runtime
