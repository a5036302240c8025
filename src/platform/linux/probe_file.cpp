#include "platform/probe_file.hpp"

#include "platform/linux/fd_write.hpp"
#include "platform/linux/regular_fd.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pallund::platform {
namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

}  // namespace

Result<void, std::error_code> create_and_discard_new_file(const std::filesystem::path& path) {
  // O_EXCL with O_CREAT never follows a link at the last component: an existing link fails too.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail(last_error());
  (void)::unlink(path.c_str());
  ::close(fd);
  return {};
}

Result<void, ProbeFailure> write_and_discard_file(const std::filesystem::path& path,
                                                  std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return fail(ProbeFailure{ProbeStep::Create, nonblocking_open_error()});
  // Only a regular file of the name is replaced; a pipe or a device is refused untouched.
  auto created = keep_if_regular(fd);
  if (created && ::ftruncate(fd, 0) != 0) created = fail(last_error());
  if (!created) {
    ::close(fd);
    return fail(ProbeFailure{ProbeStep::Create, created.error()});
  }
  if (auto written = write_all_fd(fd, content.data(), content.size()); !written) {
    ::close(fd);
    return fail(ProbeFailure{ProbeStep::Write, written.error()});
  }
  ::close(fd);
  (void)::unlink(path.c_str());
  return {};
}

}  // namespace pallund::platform
