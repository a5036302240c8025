#include "platform/append_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/regular_fd.hpp"
#include "platform/os_error.hpp"

namespace pallund::platform {
namespace {

std::string last_error() {
  return io_error_text(std::error_code(errno, std::system_category()));
}

}  // namespace

Status append_file(const std::filesystem::path& path, const std::function<std::string()>& compose) {
  // Without blocking, and only into a regular file: a pipe in the log's place must not hold up
  // the command whose failure is being logged.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return fail(io_error_text(nonblocking_open_error()));
  if (auto regular = keep_if_regular(fd); !regular) {
    ::close(fd);
    return fail(io_error_text(regular.error()));
  }
  const std::string text = compose();
  // O_APPEND makes each write land at the current end; one write keeps an entry whole.
  const char* data = text.data();
  size_t left = text.size();
  std::string error;
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = last_error();
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  ::close(fd);
  if (!error.empty()) return fail(error);
  return {};
}

}  // namespace pallund::platform
