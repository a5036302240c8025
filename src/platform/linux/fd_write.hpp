#pragma once
// Writing a whole buffer to a file descriptor, retrying short and interrupted writes.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

inline Result<void, std::error_code> write_all_fd(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(std::error_code(errno, std::system_category()));
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace pallund::platform
