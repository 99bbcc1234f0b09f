/*
 * Lookups scan the entries in insertion order and compare keys with Variant's ==. Each store first
 * calls OwnEntries, so a dictionary whose entries are shared gets its own copy before anything
 * changes.
 */
#include "platform/framework/Dictionary.h"

#include "platform/framework/exceptions.h"

const Variant* Dictionary::Find(const Variant& key) const {
  // A dictionary that never stored anything has no entries at all.
  if (!entries_) return nullptr;
  for (const auto& [k, v] : entries_->items) {
    if (k == key) return &v;
  }
  return nullptr;
}

const Variant& Dictionary::Value(const Variant& key) const {
  if (const Variant* v = Find(key)) return *v;
  // Without entries there is no missing answer either, so a dictionary that never stored anything
  // throws here.
  if (entries_ && entries_->missing) return entries_->missing(key);
  throw KeyNotFoundException("no key \"" + key.StringValue() + "\" in the dictionary");
}

Dictionary::Entries& Dictionary::OwnEntries() {
  if (!entries_) {
    entries_ = std::make_shared<Entries>();
  } else if (entries_.use_count() > 1) {
    entries_ = std::make_shared<Entries>(*entries_);  // the other copies keep theirs
  }
  return *entries_;
}

void Dictionary::Value(const Variant& key, Variant value) {
  auto& items = OwnEntries().items;
  for (auto& [k, v] : items) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  items.emplace_back(key, std::move(value));
}

void Dictionary::AddNewKey(Variant key, Variant value) {
  OwnEntries().items.emplace_back(std::move(key), std::move(value));
}

void Dictionary::AnswerMissingKeys(MissingKeyAnswer answer) {
  OwnEntries().missing = std::move(answer);
}
