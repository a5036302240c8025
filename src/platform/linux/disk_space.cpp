/*
 * Volume queries through statvfs: the free room is counted in the blocks open to unprivileged
 * writes, and the fragment size serves as the allocation unit.
 */
#include "platform/disk_space.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace pallund::platform {

Result<std::uint64_t, std::error_code> free_space(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0)
    return fail(std::error_code(errno, std::system_category()));
  // stat follows links, so a link to a folder passes, while a file gives ENOTDIR.
  if (!S_ISDIR(info.st_mode)) return fail(std::error_code(ENOTDIR, std::system_category()));
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) != 0) {
    return fail(std::error_code(errno, std::system_category()));
  }
  // f_bavail leaves out the blocks reserved for the superuser and counts in f_frsize units; 1000
  // blocks of 4096 give 4096000 bytes.
  return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

Result<std::uint64_t, std::error_code> allocation_unit(const std::filesystem::path& folder) {
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) != 0) {
    return fail(std::error_code(errno, std::system_category()));
  }
  // f_bsize is used when f_frsize is 0, and 1 when both are 0, so the result is never 0 and
  // dividing by it is always possible.
  const std::uint64_t unit = volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize;
  return unit != 0 ? unit : 1;
}

}  // namespace pallund::platform
