/*
 * Append passes each child through NotNil before holding it, and Item gives nullptr for any index
 * past the last child.
 */
#include "platform/framework/MenuItem.h"

#include "platform/framework/exceptions.h"

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
  NotNil(item);
  children_.push_back(std::move(item));
}

std::shared_ptr<MenuItem> MenuItem::Item(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}
