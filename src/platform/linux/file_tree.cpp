/*
 * Linux file-tree operations that never follow a link on the entry itself. Kinds come from lstat
 * or from fstatat with AT_SYMLINK_NOFOLLOW, copies open both ends with O_NOFOLLOW, and removals
 * use unlink or std::filesystem::remove_all. Fd closes its descriptor on every early return, and
 * copy_bytes moves the data in chunks through write_all_fd.
 */
#include "platform/file_tree.hpp"

#include "platform/linux/fd_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;

std::error_code last_error() {
  return {errno, std::system_category()};
}

// Only links and folders are told apart; FIFOs, devices and sockets all count as File.
EntryKind kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return EntryKind::File;
}

// Closes its descriptor on destruction unless release has handed it over; a negative value holds
// nothing.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller, who must close it; copy_file_replacing does this so it can
  // see close's error.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

FsStatus copy_bytes(int in, int out) {
  // Each read takes up to 256 KiB.
  static constexpr size_t kChunk = 1 << 18;
  std::vector<char> buffer(kChunk);
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_error());
    }
    if (got == 0) return {};
    if (auto written = write_all_fd(out, buffer.data(), static_cast<size_t>(got)); !written) {
      return written;
    }
  }
}

}  // namespace

Result<std::vector<FolderEntry>, std::error_code> list_folder(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return fail(last_error());
  std::vector<FolderEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on an error; clearing errno first tells the two
    // apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        auto error = last_error();
        ::closedir(dir);
        return fail(error);
      }
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    // fstatat against the open folder's descriptor examines the entry itself, not a link's target,
    // and needs no rebuilt path. Any failure aborts the whole listing.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      auto error = last_error();
      ::closedir(dir);
      return fail(error);
    }
    entries.push_back({name, kind_of(info.st_mode)});
  }
  ::closedir(dir);
  return entries;
}

Result<EntryKind, std::error_code> entry_kind(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return fail(last_error());
  return kind_of(info.st_mode);
}

FsStatus copy_file_replacing(const fs::path& source, const fs::path& target) {
  // Non-blocking so that a FIFO cannot stall the copy before it is refused below.
  Fd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) return fail(last_error());
  struct stat from;
  if (::fstat(in.get(), &from) != 0) return fail(last_error());
  // A FIFO, device, socket or folder source is refused with ENOTSUP.
  if (!S_ISREG(from.st_mode)) return fail(std::error_code(ENOTSUP, std::system_category()));

  // Opened without truncation first: the target may be the source itself under a second name.
  const mode_t mode = from.st_mode & 07777;
  // O_NOFOLLOW makes a link at the target fail instead of being written through. `mode` holds the
  // source's permission bits and applies only when the file is created.
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
  if (out.get() < 0) return fail(last_error());
  struct stat to;
  if (::fstat(out.get(), &to) != 0) return fail(last_error());
  // A matching device and inode means the target is the source under another name; truncating it
  // would destroy the data being copied, so nothing is done.
  if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) return {};
  if (!S_ISREG(to.st_mode)) return fail(std::error_code(ENOTSUP, std::system_category()));
  // Truncation waits until both checks have passed.
  if (::ftruncate(out.get(), 0) != 0) return fail(last_error());

  if (auto copied = copy_bytes(in.get(), out.get()); !copied) return copied;
  // fchmod gives an existing target the source's bits as well, since the mode given to open
  // applies only on creation and is also reduced by the umask.
  if (::fchmod(out.get(), mode) != 0) return fail(last_error());
  // The descriptor is released so that Fd does not close it again and close's failure can be
  // reported.
  if (::close(out.release()) != 0) return fail(last_error());
  return {};
}

FsStatus rename_replacing(const fs::path& source, const fs::path& target) {
  // rename replaces an existing file or empty folder in one step; it fails across file systems
  // with EXDEV.
  if (::rename(source.c_str(), target.c_str()) != 0) return fail(last_error());
  return {};
}

FsStatus remove_name(const fs::path& path) {
  // unlink removes a link itself and fails on a folder.
  if (::unlink(path.c_str()) != 0) return fail(last_error());
  return {};
}

FsStatus remove_tree(const fs::path& folder) {
  std::error_code error;
  // remove_all removes links inside the folder as links, without entering them.
  fs::remove_all(folder, error);
  if (error) return fail(error);
  return {};
}

FsStatus flush_file_system(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return fail(last_error());
  // syncfs flushes the whole file system that holds the opened path, not just this one entry.
  if (::syncfs(fd.get()) != 0) return fail(last_error());
  return {};
}

FsStatus flush_file(const fs::path& path) {
  // O_NOFOLLOW makes a link fail instead of flushing its target.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return fail(last_error());
  if (::fsync(fd.get()) != 0) return fail(last_error());
  return {};
}

bool is_read_only(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return false;
  // A link never counts as read-only, since its own permission bits are ignored.
  return !S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

FsStatus make_writable(const fs::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return fail(last_error());
  if (S_ISLNK(info.st_mode)) return {};
  // Only S_IWUSR is added and every other bit, setuid and sticky included, is kept: 0444 becomes
  // 0644.
  if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) return fail(last_error());
  return {};
}

}  // namespace pallund::platform
