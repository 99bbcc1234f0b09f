// The application's menu bar: two top-level menus with empty text and no
// entries.
#pragma once

#include <functional>
#include <memory>

#include "platform/framework/MenuItem.h"

class Menu : public MenuBar {
 public:
  // The one instance, built on first use. A build that fails stores nothing,
  // so a later call starts again from a new object.
  static std::shared_ptr<Menu> Implicit();
  // The same, building with make (tests use it to build a failing subclass).
  static std::shared_ptr<Menu> Implicit(const std::function<std::shared_ptr<Menu>()>& make);

  virtual void Constructor();
  virtual void Untitled0();
  virtual void Untitled1();

  // The module's record of the one instance; empty until the first build.
  static inline std::shared_ptr<Menu> _implicitInstance;
};
