// The framework's application class. The one running application object
// receives Open once the event loop starts and Close when the application
// quits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework/MenuItem.h"

class Application {
 public:
  virtual ~Application() = default;

  // Application events; the program's subclass handles the ones it needs.
  virtual void Event_Open() {}
  virtual void Event_Close() {}

  // Version data, set once at start-up.
  void _x_SetVersionData(std::int64_t major, std::int64_t minor, std::int64_t bug,
                         std::int64_t non_release, std::int64_t stage, std::string long_version,
                         std::string short_version, std::string package_info);
  std::int64_t MajorVersion() const { return major_; }
  std::int64_t MinorVersion() const { return minor_; }
  std::int64_t BugVersion() const { return bug_; }
  std::int64_t NonReleaseVersion() const { return non_release_; }
  std::int64_t StageCode() const { return stage_; }
  const std::string& LongVersion() const { return long_version_; }
  const std::string& ShortVersion() const { return short_version_; }
  const std::string& PackageInfo() const { return package_info_; }

  // The application's menu bar; installing one shows it.
  const std::shared_ptr<::MenuBar>& MenuBar() const { return menu_bar_; }
  void MenuBar(std::shared_ptr<::MenuBar> bar);

 private:
  std::int64_t major_ = 0;
  std::int64_t minor_ = 0;
  std::int64_t bug_ = 0;
  std::int64_t non_release_ = 0;
  std::int64_t stage_ = 0;
  std::string long_version_;
  std::string short_version_;
  std::string package_info_;
  std::shared_ptr<::MenuBar> menu_bar_;
};
