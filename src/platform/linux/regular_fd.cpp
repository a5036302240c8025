/*
 * Turns the errors of nonblocking opens into codes and checks that a descriptor is a regular file
 * before use.
 */
#include "platform/linux/regular_fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/os_error.hpp"

namespace pallund::platform {

std::error_code nonblocking_open_error() {
  if (errno == ENXIO) return os_error(OsCondition::NotSupported);
  return {errno, std::system_category()};
}

Result<void, std::error_code> keep_if_regular(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return fail(std::error_code(errno, std::system_category()));
  // A folder gets EISDIR; pipes, devices and sockets get NotSupported.
  if (S_ISDIR(info.st_mode)) return fail(std::error_code(EISDIR, std::system_category()));
  if (!S_ISREG(info.st_mode)) return fail(os_error(OsCondition::NotSupported));
  const int flags = ::fcntl(fd, F_GETFL);
  // Clears only O_NONBLOCK, keeping the other status flags; a failure reports errno.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return fail(std::error_code(errno, std::system_category()));
  }
  return {};
}

}  // namespace pallund::platform
