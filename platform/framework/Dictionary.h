// The framework's dictionary: keys and values are variants. Small and kept in
// insertion order; a statistics dictionary holds a dozen keys at most.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/framework/Variant.h"

class Dictionary {
 public:
  // The value stored under key; KeyNotFoundException when there is none.
  const Variant& Value(const Variant& key) const;
  // Stores value under key, replacing what was there.
  void Value(const Variant& key, Variant value);

  bool HasKey(const Variant& key) const { return Find(key) != nullptr; }
  std::size_t KeyCount() const { return entries_ ? entries_->size() : 0; }

 private:
  using Entries = std::vector<std::pair<Variant, Variant>>;
  const Variant* Find(const Variant& key) const;
  // Copies share their entries until one of them stores a value. A
  // statistics source hands out a fresh dictionary at every reading; as a
  // copy of one it keeps, that costs a reference count, not a dozen strings.
  std::shared_ptr<Entries> entries_;
};
