// The system calls through which the amdgpu source reaches sysfs and /proc.
// The source takes them from this interface so that tests and the benchmark
// can count them, refuse them, or make a file system behave as sysfs does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace stats::amdgpu {

class SysIo {
 public:
  virtual ~SysIo() = default;
  // Each returns a negative errno on failure.
  // open(path, O_RDONLY | O_CLOEXEC): the descriptor.
  virtual int Open(const std::string& path) = 0;
  // pread(fd, buf, size, 0): the number of bytes read.
  virtual long Pread(int fd, char* buf, std::size_t size) = 0;
  virtual void Close(int fd) = 0;
  // readlink(path): 0 and the link's target.
  virtual int ReadLink(const std::string& path, std::string& target) = 0;
  // The names in a directory, without "." and "..": 0 and the names.
  virtual int ListDir(const std::string& path, std::vector<std::string>& names) = 0;
};

// The real system calls.
std::shared_ptr<SysIo> RealSysIo();

}  // namespace stats::amdgpu
