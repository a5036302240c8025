/*
 * Linux whole-file locks taken with flock on a descriptor that the lock owns. Destroying the
 * FileLock's Native closes the descriptor, which drops the lock.
 */
#include "platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace pallund::platform {

// Owns the locked descriptor and cannot be copied, so the descriptor is closed exactly once.
struct FileLock::Native {
  explicit Native(int descriptor) : fd(descriptor) {}
  ~Native() { ::close(fd); }
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;
  int fd;
};

FileLock::FileLock() = default;
FileLock::FileLock(std::unique_ptr<Native> native) : native_(std::move(native)) {}
FileLock::FileLock(FileLock&& other) noexcept = default;
FileLock& FileLock::operator=(FileLock&& other) noexcept = default;
FileLock::~FileLock() = default;

Result<FileLock, std::error_code> lock_file(const std::filesystem::path& path, LockWait wait) {
  // flock, not fcntl locks: those would be dropped when any other descriptor of the file closes.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // With O_NOFOLLOW, a link at `path` makes the open fail, so a link's target is never locked.
  if (fd < 0) return fail(std::error_code(errno, std::system_category()));
  // Native is made before locking, so the descriptor is closed on every failure return below.
  auto native = std::make_unique<FileLock::Native>(fd);
  const int operation = LOCK_EX | (wait == LockWait::Never ? LOCK_NB : 0);
  // An interrupted wait is retried. With LOCK_NB, a lock held elsewhere fails at once with
  // EWOULDBLOCK.
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return fail(std::error_code(errno, std::system_category()));
  }
  return FileLock(std::move(native));
}

bool is_lock_busy(const std::error_code& error) {
  // EWOULDBLOCK is the error that flock with LOCK_NB sets when another holder has the lock.
  return error.category() == std::system_category() && error.value() == EWOULDBLOCK;
}

}  // namespace pallund::platform
