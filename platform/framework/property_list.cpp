/*
 * Reads and writes packed property lists. SetProperties walks the list setting by setting. It
 * takes the name up to the next space and finds it among the target's Properties without regard to
 * ASCII case. It then decodes the value in the property's type through a bounds-checked reader and
 * hands it at once to the property's set function. Every malformed setting goes through Fail,
 * which throws UnsupportedFormatException. PropertyListBuilder appends settings in the same byte
 * layout that SetProperties reads.
 */
#include "platform/framework/property_list.h"

#include <cstring>

#include "platform/framework/exceptions.h"

namespace runtime {

namespace {

// Folds only A to Z, so "Width" matches "WIDTH"; bytes outside ASCII must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The last byte is shifted in first, so bytes[0] ends least significant: the bytes 01 02 give
// 0x0201.
std::uint64_t LittleEndian(std::string_view bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  return v;
}

// The name as a person can read it in an error, whatever bytes it holds.
std::string Printable(std::string_view name) {
  // At most 64 bytes are shown, each one outside printable ASCII as \xNN, and "..." follows a
  // longer name.
  std::string out;
  for (const char c : name.substr(0, 64)) {
    if (c >= 0x20 && c < 0x7f) {
      out += c;
    } else {
      static const char* const kHex = "0123456789abcdef";
      const auto u = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return name.size() > 64 ? out + "..." : out;
}

[[noreturn]] void Fail(std::string_view setting, std::size_t offset, const std::string& why) {
  throw UnsupportedFormatException("property list: setting \"" + Printable(setting) +
                                   "\" at byte offset " + std::to_string(offset) + ": " + why);
}

}  // namespace

void SetProperties(PropertyTarget& target, std::string_view list) {
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t start = pos;
    const std::size_t space = list.find(' ', pos);
    if (space == std::string_view::npos) {
      // Every Fail here is given start, the offset of the setting's name, whatever part of the
      // setting is bad.
      Fail(list.substr(pos), start, "truncated: no space and no value after the name");
    }
    const std::string_view name = list.substr(pos, space - pos);
    if (name.empty()) Fail(name, start, "the name is empty");
    // Refuses the space itself, controls, DEL and every byte of 0x80 or more, so UTF-8 names fail
    // too.
    for (const char c : name) {
      if (c <= 0x20 || c >= 0x7f) Fail(name, start, "the name is not plain ASCII");
    }
    const PropertyTarget::Property* prop = nullptr;
    for (const auto& p : target.Properties()) {
      if (SameName(p.name, name)) {
        prop = &p;
        break;
      }
    }
    if (!prop) Fail(name, start, "no such property");
    pos = space + 1;

    // Compares n with the bytes left before slicing, so a length read from the list cannot reach
    // past its end; pos moves only on success.
    auto take = [&](std::size_t n) {
      const std::size_t left = list.size() - pos;
      if (n > left) {
        Fail(name, start, "truncated: the value needs " + std::to_string(n) + " bytes at offset " +
                              std::to_string(pos) + ", " + std::to_string(left) + " left");
      }
      const std::string_view bytes = list.substr(pos, n);
      pos += n;
      return bytes;
    };

    PropertyValue value;
    switch (prop->type) {
      case PropertyType::kInteger:
        // The unsigned value converts to int64_t modulo 2^64, so eight FF bytes give -1.
        value = static_cast<std::int64_t>(LittleEndian(take(8)));
        break;
      case PropertyType::kBoolean: {
        // at is taken before take moves pos, so the message cites the value byte itself.
        const std::size_t at = pos;
        const auto b = static_cast<unsigned char>(take(1)[0]);
        if (b > 1) {
          Fail(name, start, "a Boolean must be 0 or 1, not " + std::to_string(b) + " (byte offset " +
                                std::to_string(at) + ")");
        }
        value = b == 1;
        break;
      }
      case PropertyType::kString: {
        // For example, "Title ", then 05 00 00 00, then "hello" gives "hello" and leaves pos after
        // the final o.
        const std::uint64_t length = LittleEndian(take(4));
        value = std::string(take(static_cast<std::size_t>(length)));
        break;
      }
      case PropertyType::kColor: {
        const std::string_view b = take(4);
        ColorBytes c{};
        std::memcpy(c.data(), b.data(), 4);
        value = c;
        break;
      }
    }
    // Each setter runs as soon as its value is decoded, which is why a later error leaves earlier
    // settings applied.
    prop->set(target, value);
  }
}

}  // namespace runtime

void PropertyListBuilder::Name(std::string_view name) {
  bytes_.append(name);
  bytes_ += ' ';
}

PropertyListBuilder& PropertyListBuilder::Integer(std::string_view name, std::int64_t v) {
  Name(name);
  auto u = static_cast<std::uint64_t>(v);
  // Least significant byte first, the order LittleEndian reads back.
  for (int i = 0; i < 8; ++i, u >>= 8) bytes_ += static_cast<char>(u & 0xff);
  return *this;
}

PropertyListBuilder& PropertyListBuilder::Boolean(std::string_view name, bool v) {
  Name(name);
  bytes_ += static_cast<char>(v ? 1 : 0);
  return *this;
}

PropertyListBuilder& PropertyListBuilder::String(std::string_view name, std::string_view v) {
  Name(name);
  auto n = static_cast<std::uint32_t>(v.size());
  // Four length bytes, matching the take(4) that reads a String's length.
  for (int i = 0; i < 4; ++i, n >>= 8) bytes_ += static_cast<char>(n & 0xff);
  bytes_.append(v);
  return *this;
}

PropertyListBuilder& PropertyListBuilder::Color(std::string_view name, ColorBytes v) {
  Name(name);
  for (const std::uint8_t b : v) bytes_ += static_cast<char>(b);
  return *this;
}
