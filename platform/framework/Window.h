// The framework's window: a record of one implicit instance per window
// class, controls made for a window and found by name, and initial settings
// applied from packed property lists. A window is shown only when something
// shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framework/Control.h"
#include "platform/framework/property_list.h"

class Window : public PropertyTarget, public std::enable_shared_from_this<Window> {
 public:
  ~Window() override = default;

  // Builds the window: raises Layout and CreateControls, then records the
  // window as the implicit instance of its class. An exception from either
  // event leaves no record, so the next request builds afresh.
  void Constructor();

  // The class's full name, under which the implicit instance is recorded.
  virtual std::string_view FullClassName() const { return "Window"; }

  // A new control of class T made for this window.
  template <class T>
  std::shared_ptr<T> New() {
    auto control = std::make_shared<T>();
    control->Window(shared_from_this());
    return control;
  }
  // The window holds the control under name (and the control takes the name).
  void AddControl(std::string name, std::shared_ptr<Control> control);
  // The control held under name, or nullptr.
  std::shared_ptr<Control> ControlByName(std::string_view name) const;
  std::size_t ControlCount() const { return controls_.size(); }

  std::span<const Property> Properties() const override;

  // Settings of the window.
  std::int64_t Width = 100, Height = 100, MinWidth = 64, MinHeight = 64;
  std::int64_t MaxWidth = 32000, MaxHeight = 32000, Frame = 0, MacProcId = 0, Placement = 0;
  std::string Title;
  bool CloseButton = true, Resizeable = true, MaximizeButton = true, MinimizeButton = true;
  bool FullScreenButton = false, Composite = false, FullScreen = false, LiveResize = true;
  bool Visible = false, HasBackColor = false, MenuBarVisible = true;
  ColorBytes BackColor{0xff, 0xff, 0xff, 0x00};

 protected:
  // Window events raised during construction.
  virtual void Layout() {}
  virtual void CreateControls() {}

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Control>>> controls_;
};

namespace runtime {

// The implicit instance of the window class with this full name, or nullptr.
std::shared_ptr<Window> GetImplicitWindow(std::string_view full_class_name);
void RegisterImplicitWindow(std::shared_ptr<Window> window);

}  // namespace runtime
