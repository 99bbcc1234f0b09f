// A control made for a window: it knows its name and, without owning it, the
// window it belongs to.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/property_list.h"

class Window;

class Control : public PropertyTarget {
 public:
  virtual ~Control() = default;

  const std::string& Name() const { return name_; }
  void Name(std::string name) { name_ = std::move(name); }
  std::shared_ptr<::Window> Window() const { return window_.lock(); }
  void Window(const std::shared_ptr<::Window>& window) { window_ = window; }

 private:
  std::string name_;
  std::weak_ptr<::Window> window_;
};
