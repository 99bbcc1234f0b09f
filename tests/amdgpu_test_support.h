// Helpers shared by the amdgpu source's tests: fixture trees copied to a
// temporary directory, and a SysIo that counts, refuses and behaves as sysfs
// does when a device goes away.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/stats/amdgpu_io.h"

namespace amdgpu_test {

namespace fs = std::filesystem;

inline fs::path FixtureDir(const std::string& name) {
  return fs::path(VORELKA_SOURCE_DIR) / "tests/fixtures/amdgpu" / name;
}

inline fs::path GoldenFile(const std::string& name) {
  return fs::path(VORELKA_SOURCE_DIR) / "tests/golden/amdgpu" / (name + ".transcript");
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rewrites the file in place (same inode), as the driver changes a value:
// a descriptor kept open on it reads the new text.
inline void Rewrite(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out << text;
}

// The fdinfo of an amdgpu DRM client: the lines every fdinfo has, the
// client's id and device, then the given engine lines.
inline std::string AmdFdinfo(int client, const std::string& pdev, const std::string& engines) {
  return "pos:\t0\nflags:\t02100002\nmnt_id:\t26\nino:\t1009\ndrm-driver:\tamdgpu\n"
         "drm-client-id:\t" +
         std::to_string(client) + "\ndrm-pdev:\t" + pdev + "\n" + engines;
}

// A copy of a fixture tree that a test may change; removed at the end.
class TempTree {
 public:
  explicit TempTree(const std::string& fixture) : fixture_(fixture) {
    std::string pattern = (fs::temp_directory_path() / "vorelka-amdgpu-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    if (!fixture.empty()) {
      fs::copy(FixtureDir(fixture), root_,
               fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }
  fs::path operator/(const std::string& rel) const { return root_ / rel; }
  // The device directory of sys/class/drm/<card>, as a real path.
  fs::path Device(const std::string& card) const {
    return fs::canonical(root_ / "sys/class/drm" / card / "device");
  }
  // Puts a directory of the tree (a GPU's device, once removed) back as the
  // fixture has it, with new files: as when a driver is bound again.
  void Restore(const fs::path& dir) const {
    fs::copy(FixtureDir(fixture_) / fs::relative(dir, fs::canonical(root_)), dir,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }

 private:
  std::string fixture_;
  fs::path root_;
};

// Real system calls, recorded and optionally changed.
class RecordingIo final : public stats::amdgpu::SysIo {
 public:
  struct Call {
    std::string op;    // "open", "pread", "close", "readlink", "listdir"
    std::string path;  // for pread and close: the path the descriptor was opened on
  };

  int Open(const std::string& path) override {
    calls.push_back({"open", path});
    const int fd = real_->Open(path);
    if (fd >= 0) path_of_[fd] = path;
    return fd;
  }

  long Pread(int fd, char* buf, std::size_t size) override {
    const std::string path = PathOf(fd);
    calls.push_back({"pread", path});
    if (auto refusal = refuse_pread.find(Base(path)); refusal != refuse_pread.end()) {
      return -refusal->second;
    }
    // sysfs answers ENODEV for a file of a device that was removed, even on
    // a descriptor opened before; a plain file system keeps serving the
    // unlinked file, so that is emulated here.
    if (emulate_sysfs_removal) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && st.st_nlink == 0) return -ENODEV;
    }
    return real_->Pread(fd, buf, size);
  }

  void Close(int fd) override {
    calls.push_back({"close", PathOf(fd)});
    path_of_.erase(fd);
    real_->Close(fd);
  }

  int ReadLink(const std::string& path, std::string& target) override {
    calls.push_back({"readlink", path});
    return real_->ReadLink(path, target);
  }

  int ListDir(const std::string& path, std::vector<std::string>& names) override {
    calls.push_back({"listdir", path});
    if (refuse_listdir.count(path)) return -EACCES;
    return real_->ListDir(path, names);
  }

  std::size_t Count(const std::string& op) const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.op == op;
    return n;
  }
  std::size_t OpenDescriptors() const { return path_of_.size(); }

  std::vector<Call> calls;
  // pread of a file with this base name fails with this errno.
  std::map<std::string, int> refuse_pread;
  // ListDir of these paths fails with EACCES, as /proc/PID/fd of another
  // user's process does.
  std::set<std::string> refuse_listdir;
  bool emulate_sysfs_removal = true;

 private:
  static std::string Base(const std::string& path) { return fs::path(path).filename().string(); }
  std::string PathOf(int fd) const {
    auto it = path_of_.find(fd);
    return it == path_of_.end() ? "?" : it->second;
  }
  std::shared_ptr<stats::amdgpu::SysIo> real_ = stats::amdgpu::RealSysIo();
  std::map<int, std::string> path_of_;
};

}  // namespace amdgpu_test
