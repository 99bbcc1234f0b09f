/*
 * Carries out SysIo over the real system calls, returning failures as negative errno values so
 * that callers can tell them from descriptors, byte counts and zero by sign alone. RealSysIo
 * builds one Real on first use and hands the same instance to every caller.
 */
#include "platform/stats/amdgpu_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace stats::amdgpu {

namespace {

class Real final : public SysIo {
 public:
  int Open(const std::string& path) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }

  long Pread(int fd, char* buf, std::size_t size) override {
    ssize_t n;
    do {
      // Reading from offset 0 each time lets a descriptor kept open give the file's whole current
      // text on every call, with no seek back.
      n = ::pread(fd, buf, size, 0);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : static_cast<long>(n);
  }

  void Close(int fd) override { ::close(fd); }

  int ReadLink(const std::string& path, std::string& target) override {
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0) return -errno;
    // readlink does not report truncation, so a target that fills the whole buffer may be cut off;
    // it is refused rather than returned short.
    if (static_cast<std::size_t>(n) == sizeof buf) return -ENAMETOOLONG;
    target.assign(buf, static_cast<std::size_t>(n));
    return 0;
  }

  int ListDir(const std::string& path, std::vector<std::string>& names) override {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return -errno;
    names.clear();
    // readdir returns null both at the end and on error; clearing errno before each call means a
    // nonzero errno after the loop can only be an error.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
      errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error ? -error : 0;
  }
};

}  // namespace

std::shared_ptr<SysIo> RealSysIo() {
  static const std::shared_ptr<SysIo> real = std::make_shared<Real>();
  return real;
}

}  // namespace stats::amdgpu
