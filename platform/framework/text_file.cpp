#include "platform/framework/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace runtime {

TextFile ReadTextFile(const std::string& path, std::string_view what) {
  TextFile file;
  auto fail = [&](int err) {
    file.text.clear();
    file.error = path + ": cannot read " + std::string(what) + ": " + std::strerror(err);
    return file;
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  // A directory opens without complaint; only reading it fails, and an
  // empty result must not pass for an empty file.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return fail(EISDIR);
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      return fail(err);
    }
    file.text.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return file;
}

std::string_view TakeLine(std::string_view& text) {
  const std::size_t nl = text.find('\n');
  const std::string_view line = text.substr(0, nl);
  text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  return line;
}

}  // namespace runtime
