// The framework's menu items and menu bar: plain data that the display shows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class MenuItem {
 public:
  MenuItem() = default;
  virtual ~MenuItem() = default;

  const std::string& Name() const { return name_; }
  void Name(std::string v) { name_ = std::move(v); }
  const std::string& Text() const { return text_; }
  void Text(std::string v) { text_ = std::move(v); }
  bool AutoEnable() const { return auto_enable_; }
  void AutoEnable(bool v) { auto_enable_ = v; }
  bool Visible() const { return visible_; }
  void Visible(bool v) { visible_ = v; }
  const std::string& KeyboardShortcut() const { return keyboard_shortcut_; }
  void KeyboardShortcut(std::string v) { keyboard_shortcut_ = std::move(v); }

  // The item becomes the last child; this item holds it.
  void Append(std::shared_ptr<MenuItem> item);
  std::size_t Count() const { return children_.size(); }
  // The child at index (0-based), or nullptr.
  std::shared_ptr<MenuItem> Item(std::size_t index) const;

 private:
  std::string name_;
  std::string text_;
  bool auto_enable_ = true;
  bool visible_ = true;
  std::string keyboard_shortcut_;
  std::vector<std::shared_ptr<MenuItem>> children_;
};

// A menu bar: its children are the top-level menus.
class MenuBar : public MenuItem {};
