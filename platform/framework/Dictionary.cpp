#include "platform/framework/Dictionary.h"

#include "platform/framework/exceptions.h"

const Variant* Dictionary::Find(const Variant& key) const {
  if (!entries_) return nullptr;
  for (const auto& [k, v] : *entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

const Variant& Dictionary::Value(const Variant& key) const {
  if (const Variant* v = Find(key)) return *v;
  throw KeyNotFoundException("no key \"" + key.StringValue() + "\" in the dictionary");
}

void Dictionary::Value(const Variant& key, Variant value) {
  if (!entries_) {
    entries_ = std::make_shared<Entries>();
  } else if (entries_.use_count() > 1) {
    entries_ = std::make_shared<Entries>(*entries_);  // the other copies keep theirs
  }
  for (auto& [k, v] : *entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_->emplace_back(key, std::move(value));
}
