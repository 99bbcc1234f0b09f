// Packed property lists: the initial settings of a framework object as one
// string of bytes. For each setting: the property's name in ASCII, one
// space, and the value in the form of the property's type:
//   Integer  8 bytes, little-endian, two's complement
//   Boolean  1 byte, 0 false or 1 true
//   String   4-byte little-endian length in bytes, then the bytes
//   Color    4 bytes
// Nothing stands between settings; there is no count and no end mark.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

enum class PropertyType { kInteger, kBoolean, kString, kColor };

using ColorBytes = std::array<std::uint8_t, 4>;
using PropertyValue = std::variant<std::int64_t, bool, std::string, ColorBytes>;

// An object that takes packed property lists lists its properties.
class PropertyTarget {
 public:
  struct Property {
    std::string_view name;
    PropertyType type;
    void (*set)(PropertyTarget& target, const PropertyValue& value);
  };

  virtual ~PropertyTarget() = default;
  virtual std::span<const Property> Properties() const = 0;
};

namespace runtime {

// Applies every setting of the list to target, in order, looking each name
// up without regard to letter case. A list that is truncated, names a
// property the target does not have, or holds a Boolean byte other than 0 or
// 1 raises UnsupportedFormatException naming the setting and its byte
// offset; the settings before it stay applied. Never reads past the end.
void SetProperties(PropertyTarget& target, std::string_view list);

}  // namespace runtime

// Builds a packed property list, setting by setting.
class PropertyListBuilder {
 public:
  PropertyListBuilder& Integer(std::string_view name, std::int64_t v);
  PropertyListBuilder& Boolean(std::string_view name, bool v);
  PropertyListBuilder& String(std::string_view name, std::string_view v);
  PropertyListBuilder& Color(std::string_view name, ColorBytes v);
  const std::string& bytes() const { return bytes_; }

 private:
  void Name(std::string_view name);
  std::string bytes_;
};
