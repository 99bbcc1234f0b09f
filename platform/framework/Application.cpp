/*
 * Holds the application's version data and menu bar. Installing a non-null menu bar reports it to
 * the current display, if there is one, through MenuBarInstalled.
 */
#include "platform/framework/Application.h"

#include "platform/display/display.h"
#include "platform/framework/runtime.h"

void Application::_x_SetVersionData(std::int64_t major, std::int64_t minor, std::int64_t bug,
                                    std::int64_t non_release, std::int64_t stage,
                                    std::string long_version, std::string short_version,
                                    std::string package_info) {
  major_ = major;
  minor_ = minor;
  bug_ = bug;
  non_release_ = non_release;
  stage_ = stage;
  long_version_ = std::move(long_version);
  short_version_ = std::move(short_version);
  package_info_ = std::move(package_info);
}

void Application::MenuBar(std::shared_ptr<::MenuBar> bar) {
  menu_bar_ = std::move(bar);
  // Clearing the bar with null reports nothing, and without a current display the bar is only
  // stored.
  if (menu_bar_) {
    if (display::Display* d = runtime::CurrentDisplay()) d->MenuBarInstalled(*menu_bar_);
  }
}
