// The framework's dictionary: keys and values are variants. Small and kept in
// insertion order; a statistics dictionary holds a dozen keys at most.
#pragma once

#include <cstddef>
#include <functional>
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
  // Stores value under a key that the dictionary does not hold, without
  // looking for it: for a loader whose keys are unique already (those of a
  // JSON object), so that n keys take time in proportion to n, not n * n.
  // A key that is there already would be held twice.
  void AddNewKey(Variant key, Variant value);

  bool HasKey(const Variant& key) const { return Find(key) != nullptr; }
  std::size_t KeyCount() const { return entries_ ? entries_->items.size() : 0; }

  // What answers a lookup of a key that the dictionary does not hold, in
  // place of KeyNotFoundException; the variant it refers to must outlive the
  // reader's use of it. It is asked only after the search missed, so a lookup
  // that finds its key costs nothing more. Tests answer every key of an empty
  // dictionary through it to see which keys a reader asks for, and in which
  // order. Copies keep it.
  using MissingKeyAnswer = std::function<const Variant&(const Variant& key)>;
  void AnswerMissingKeys(MissingKeyAnswer answer);

 private:
  struct Entries {
    std::vector<std::pair<Variant, Variant>> items;
    MissingKeyAnswer missing;
  };
  const Variant* Find(const Variant& key) const;
  Entries& OwnEntries();
  // Copies share their entries until one of them stores a value. A
  // statistics source hands out a fresh dictionary at every reading; as a
  // copy of one it keeps, that costs a reference count, not a dozen strings.
  std::shared_ptr<Entries> entries_;
};
