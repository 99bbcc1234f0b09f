#include "platform/framework/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/framework/quoting.h"

namespace runtime {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

std::string LineError(std::string_view name, std::size_t line_no, const std::string& why) {
  return Quotable(name) + ":" + std::to_string(line_no) + ": " + why;
}

std::string TooLong() {
  return "a line longer than " + std::to_string(kLongestLine) + " bytes";
}

// Takes each line of text (each ended by a newline, but perhaps the last),
// counting them on from line_no; returns the error of the first one refused.
std::string TakeEach(std::string_view text, std::string_view name, std::size_t& line_no,
                     const LineTaker& take) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Some editors start a UTF-8 file with a byte-order mark.
    if (line_no == 0 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    ++line_no;
    const std::string why = line.size() > kLongestLine ? TooLong() : take(line);
    if (!why.empty()) return LineError(name, line_no, why);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
  return {};
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string ReadLines(const std::string& path, std::string_view what, const LineTaker& take) {
  auto cannot = [&](int err) {
    return Quotable(path) + ": cannot read " + std::string(what) + ": " + std::strerror(err);
  };
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return cannot(errno);
  // A directory opens without complaint; only reading it fails, and an
  // empty result must not pass for an empty file.
  struct stat st {};
  if (fstat(file.fd, &st) == 0 && S_ISDIR(st.st_mode)) return cannot(EISDIR);

  std::string pending;  // read, but not yet ended by a newline
  std::size_t line_no = 0;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(file.fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return cannot(errno);
    }
    const std::string_view got(buf, static_cast<std::size_t>(n));
    const std::size_t last_nl = got.rfind('\n');
    if (last_nl == std::string_view::npos) {
      pending.append(got);
    } else {
      pending.append(got.substr(0, last_nl + 1));
      std::string why = TakeEach(pending, path, line_no, take);
      if (!why.empty()) return why;
      pending.assign(got.substr(last_nl + 1));
    }
    if (pending.size() > kLongestLine) return LineError(path, line_no + 1, TooLong());
  }
  return TakeEach(pending, path, line_no, take);
}

std::string TakeLines(std::string_view text, std::string_view name, const LineTaker& take) {
  std::size_t line_no = 0;
  return TakeEach(text, name, line_no, take);
}

}  // namespace runtime
