/*
 * Whole-file reads and writes on Linux descriptors. Reads open without blocking, and read_regular
 * then refuses anything that is not a regular file; it enforces the byte limit both from fstat's
 * size and while reading. write_whole_file truncates in place only after the regular-file check.
 * replace_file_atomically writes a randomly named hidden sibling, fsyncs it and renames it over
 * the target, then fsyncs the parent folder so that the rename itself reaches the disk.
 */
#include "platform/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

#include "platform/linux/fd_write.hpp"
#include "platform/linux/regular_fd.hpp"
#include "platform/os_error.hpp"

namespace pallund::platform {
namespace {

// Call it right after the failing call, before anything else can change errno.
std::error_code last_error() {
  return {errno, std::system_category()};
}

// Flushes the folder's own entries (a rename inside it) to the disk.
Result<void, std::error_code> sync_folder(const std::filesystem::path& folder) {
  // An empty parent path stands for the current folder, as with a bare file name.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(last_error());
  const int synced = ::fsync(fd);
  // errno is captured before close, which may overwrite it.
  auto error = last_error();
  ::close(fd);
  if (synced != 0) return fail(error);
  return {};
}

// A name beside `path` that no other writer picks: the file name, a dot and random letters.
std::filesystem::path temporary_sibling(const std::filesystem::path& path) {
  // Each thread has its own engine, seeded once from random_device, so concurrent callers share no
  // state.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // sizeof counts the terminating zero, so the 36 letters take indices 0 to sizeof - 2 (35).
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  // "config.json" becomes something like ".config.json.k3x9a0qz" in the same folder, which keeps
  // the later rename on one file system.
  std::string name = "." + path.filename().string() + ".";
  for (int i = 0; i < 8; ++i) name += kAlphabet[pick(engine)];
  return path.parent_path() / name;
}

// The content of the regular file open at `fd`, at most `max_bytes` of it. The size is checked
// first, then again while reading: a file that grows meanwhile is refused as well.
Result<std::string, std::error_code> read_regular(int fd, std::size_t max_bytes) {
  if (auto regular = keep_if_regular(fd); !regular) return fail(regular.error());
  struct stat info;
  if (::fstat(fd, &info) != 0) return fail(last_error());
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The size is checked before reserve, so a large reported size allocates nothing.
  if (size > max_bytes) return fail(os_error(OsCondition::TooLarge));
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_error());
    }
    if (got == 0) return content;
    // The check is written as a subtraction so that size plus got cannot overflow; content never
    // exceeds max_bytes, so the subtraction never wraps.
    if (static_cast<std::size_t>(got) > max_bytes - content.size()) {
      return fail(os_error(OsCondition::TooLarge));
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

Result<std::string, std::error_code> read_whole_file(const std::filesystem::path& path) {
  // The limit is the largest possible string length, so in effect no size limit applies.
  return read_small_file(path, std::string().max_size());
}

Result<std::string, std::error_code> read_small_file(const std::filesystem::path& path,
                                                     std::size_t max_bytes) {
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; read_regular
  // then refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(nonblocking_open_error());
  auto content = read_regular(fd, max_bytes);
  ::close(fd);
  return content;
}

Result<void, std::error_code> write_whole_file(const std::filesystem::path& path,
                                               std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return fail(nonblocking_open_error());
  // Truncated only once it is known to be a regular file.
  auto written = keep_if_regular(fd);
  // Each step runs only while every earlier one has succeeded, and the first error is the one
  // kept.
  if (written && ::ftruncate(fd, 0) != 0) written = fail(last_error());
  if (written) written = write_all_fd(fd, content.data(), content.size());
  // The descriptor is closed in every case; a close failure is reported only when nothing failed
  // before it.
  if (::close(fd) != 0 && written) written = fail(last_error());
  return written;
}

Result<void, std::error_code> replace_file_atomically(const std::filesystem::path& path,
                                                      std::string_view content) {
  std::filesystem::path temporary;
  int fd = -1;
  // With O_EXCL, a name already taken fails with EEXIST, and another random name is tried, up to
  // 100 times; any other open error ends the attempt at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporary_sibling(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return fail(last_error());
  }
  if (fd < 0) return fail(std::make_error_code(std::errc::file_exists));
  auto written = write_all_fd(fd, content.data(), content.size());
  // The fsync comes before the rename, so the target's name never points at content that is not
  // yet on the disk.
  if (written && ::fsync(fd) != 0) written = fail(last_error());
  if (::close(fd) != 0 && written) written = fail(last_error());
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = fail(last_error());
  if (!written) {
    (void)::unlink(temporary.c_str());
    return written;
  }
  // The rename changed an entry of the parent folder, and syncing that folder makes it durable. If
  // this step fails, the new content is already in place.
  return sync_folder(path.parent_path());
}

}  // namespace pallund::platform
