// The hidden window that holds the sampling timer. It is never shown.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"

class Window1 : public Window {
 public:
  // The one Window1, built on first use.
  static std::shared_ptr<Window1> Implicit();

  std::string_view FullClassName() const override { return "Window1.Window1"; }

  void Layout() override;
  void CreateControls() override;
  void CreateControls0();
  // The control named "Timer1", or nullptr.
  std::shared_ptr<Timer> Timer1();
  // One sample of the GPU's statistics.
  void Timer1_Action(Timer& sender);

  // The initial settings, as packed property lists.
  static const std::string& WindowSettings();
  static const std::string& TimerSettings();
};
