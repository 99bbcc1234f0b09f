// Stand-in for the toolkit's status item: one item in the status bar with a
// title and a menu.
#pragma once

#include <memory>
#include <string>

#include "platform/toolkit/NSMenuMBS.h"

class NSStatusItemMBS : public std::enable_shared_from_this<NSStatusItemMBS> {
 public:
  // Puts the item into the status bar. Always succeeds here.
  bool CreateMenu();
  // Takes the item out of the status bar.
  void Close();

  bool HighlightMode() const { return highlight_mode_; }
  void HighlightMode(bool v) { highlight_mode_ = v; }
  const std::string& Title() const { return title_; }
  void Title(std::string title);
  const std::shared_ptr<NSMenuMBS>& menu() const { return menu_; }
  void menu(std::shared_ptr<NSMenuMBS> m);

  bool OnScreen() const { return shown_ && !closed_; }

 private:
  std::string title_;
  bool highlight_mode_ = false;
  bool shown_ = false;
  bool closed_ = false;
  std::shared_ptr<NSMenuMBS> menu_;
};
