// Stand-ins for the toolkit's menu and menu item.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/NSViewMBS.h"

class NSMenuMBS;
class NSStatusItemMBS;

class NSMenuItemMBS : public std::enable_shared_from_this<NSMenuItemMBS> {
 public:
  explicit NSMenuItemMBS(std::string title = {}, std::string keyEquivalent = {})
      : title_(std::move(title)), key_equivalent_(std::move(keyEquivalent)) {}
  virtual ~NSMenuItemMBS() = default;

  // The entry becomes a separator line.
  void CreateSeparator();
  // The entry becomes an ordinary entry with this title and key equivalent.
  void CreateMenuItem(std::string title = {}, std::string keyEquivalent = {});

  const std::string& Title() const { return title_; }
  void Title(std::string title);
  const std::string& keyEquivalent() const { return key_equivalent_; }
  bool isSeparatorItem() const { return separator_; }

  // A view shown in place of the title.
  const std::shared_ptr<NSViewMBS>& view() const { return view_; }
  void view(std::shared_ptr<NSViewMBS> v);

  // The menu the entry was added to, if it still exists.
  std::shared_ptr<NSMenuMBS> menu() const { return menu_.lock(); }
  bool OnScreen() const;

  // The person chooses the entry: Action is raised. A separator cannot be
  // chosen; the result says whether Action was raised.
  bool UserChoose();

  // Raised when the person chooses the entry.
  virtual void Action() {}

 private:
  friend class NSMenuMBS;
  std::string title_;
  std::string key_equivalent_;
  bool separator_ = false;
  std::shared_ptr<NSViewMBS> view_;
  std::weak_ptr<NSMenuMBS> menu_;
};

class NSMenuMBS : public std::enable_shared_from_this<NSMenuMBS> {
 public:
  explicit NSMenuMBS(std::string title = {}) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  // The entry is appended at the end of the menu.
  void addItem(const std::shared_ptr<NSMenuItemMBS>& item);
  std::size_t numberOfItems() const { return items_.size(); }
  // The entry at index (0-based), or nullptr.
  std::shared_ptr<NSMenuItemMBS> itemAtIndex(std::size_t index) const;
  // 1-based position of the entry, 0 when it is not in this menu.
  std::size_t Position(const NSMenuItemMBS& item) const;

  bool OnScreen() const;

 private:
  friend class NSStatusItemMBS;
  std::string title_;
  std::vector<std::shared_ptr<NSMenuItemMBS>> items_;
  std::weak_ptr<NSStatusItemMBS> status_item_;
};
