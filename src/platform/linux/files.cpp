/*
 * Wraps Linux descriptors as OpenFile objects that close themselves on destruction or
 * move-assignment, and resolves paths below a base folder one component at a time through
 * descriptor-relative calls with O_NOFOLLOW, so a symbolic link among the components stops the
 * walk instead of being followed. walk_folders opens the base and descends; the create, remove and
 * temp functions walk all but the last component and then act on the last name relative to that
 * folder's descriptor. create_temp_beside and then commit_temp_beside replace a file by renaming a
 * temporary file over it, carrying over the old file's mode. Files opened for their content use
 * O_NONBLOCK and keep_if_regular, so a FIFO at the name cannot block.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fd_write.hpp"
#include "platform/linux/open_file_native.hpp"
#include "platform/linux/regular_fd.hpp"

namespace pallund::platform {
namespace {

// Reads errno into the system category, so it must be called before any other call that could
// overwrite errno.
std::error_code last_error() {
  return {errno, std::system_category()};
}

OpenFile adopt(int fd) {
  return adopt_descriptor(fd);
}

// Opens the base folder, then walks `count` components below it without following links,
// creating the folders that are missing when `create`. Returns the last folder reached.
Result<OpenFile, std::error_code> walk_folders(const std::string& base,
                                               const std::vector<std::string>& components,
                                               std::size_t count, bool create = true) {
  // An empty base means the working directory.
  const char* start = base.empty() ? "." : base.c_str();
  OpenFile dir = adopt(::open(start, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.is_open()) return fail(last_error());
  // `count` lets callers stop before a final file name: components {"a","b","f.txt"} with count 2
  // walks into a, then b.
  for (std::size_t i = 0; i < count; ++i) {
    const char* name = components[i].c_str();
    const int at = dir.native()->fd;
    // EEXIST is tolerated for any existing entry; the openat with O_DIRECTORY below then refuses
    // one that is not a folder.
    if (create && ::mkdirat(at, name, 0755) != 0 && errno != EEXIST) return fail(last_error());
    // With O_NOFOLLOW a component that is a symbolic link fails with ELOOP rather than leading
    // elsewhere.
    OpenFile next = adopt(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.is_open()) return fail(last_error());
    // The move assignment closes the previous folder's descriptor, so at most two are open during
    // the walk.
    dir = std::move(next);
  }
  return dir;
}

}  // namespace

OpenFile::OpenFile() = default;
OpenFile::OpenFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OpenFile::OpenFile(OpenFile&& other) noexcept = default;

// The self-check matters: without it close() would drop the very descriptor being moved in.
OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    (void)close();
    // Any close error of the old descriptor is dropped, since assignment cannot report it.
    native_ = std::move(other.native_);
  }
  return *this;
}

OpenFile::~OpenFile() {
  (void)close();
}

Result<void, std::error_code> OpenFile::write_all(const char* data, std::size_t size) {
  if (!native_) return fail(std::make_error_code(std::errc::bad_file_descriptor));
  return write_all_fd(native_->fd, data, size);
}

Result<std::size_t, std::error_code> OpenFile::read_some(char* buffer, std::size_t size) {
  if (!native_) return fail(std::make_error_code(std::errc::bad_file_descriptor));
  // Retries only on EINTR; a result of 0 is end of file and returned as is.
  for (;;) {
    ssize_t got = ::read(native_->fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return fail(last_error());
  }
}

Result<std::uint64_t, std::error_code> OpenFile::seek(std::int64_t offset, SeekFrom from) {
  if (!native_) return fail(std::make_error_code(std::errc::bad_file_descriptor));
  // Start and Current map directly; every other value is taken as the end.
  const int whence = from == SeekFrom::Start     ? SEEK_SET
                     : from == SeekFrom::Current ? SEEK_CUR
                                                 : SEEK_END;
  const off_t position = ::lseek(native_->fd, static_cast<off_t>(offset), whence);
  if (position < 0) return fail(last_error());
  return static_cast<std::uint64_t>(position);
}

// native_ is reset before ::close, so the object counts as closed even when close fails, and a
// second call returns success without closing anything.
Result<void, std::error_code> OpenFile::close() {
  if (!native_) return {};
  const int fd = native_->fd;
  native_.reset();
  if (::close(fd) != 0) return fail(last_error());
  return {};
}

Result<OpenFile, std::error_code> open_for_reading(const std::filesystem::path& path) {
  // O_NONBLOCK keeps a FIFO at the path from stalling the open; keep_if_regular then refuses
  // non-regular entries and makes the descriptor blocking again.
  OpenFile file = adopt(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.is_open()) return fail(nonblocking_open_error());
  if (auto regular = keep_if_regular(file.native()->fd); !regular) return fail(regular.error());
  return file;
}

Result<void, std::error_code> ensure_dir_beneath(const std::string& base,
                                                 const std::vector<std::string>& components) {
  // Every component is created if missing, so on success the whole chain consists of folders.
  auto dir = walk_folders(base, components, components.size());
  if (!dir) return fail(dir.error());
  return {};
}

Result<OpenFile, std::error_code> create_file_beneath(const std::string& base,
                                                      const std::vector<std::string>& components) {
  // No components would name the base itself, reported as a folder.
  if (components.empty()) return fail(std::make_error_code(std::errc::is_a_directory));
  auto dir = walk_folders(base, components, components.size() - 1);
  if (!dir) return fail(dir.error());
  const int at = dir->native()->fd;
  const char* name = components.back().c_str();
  OpenFile file =
      adopt(::openat(at, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!file.is_open()) return fail(nonblocking_open_error());
  // Truncated only once it is known to be a regular file.
  if (auto regular = keep_if_regular(file.native()->fd); !regular) return fail(regular.error());
  if (::ftruncate(file.native()->fd, 0) != 0) return fail(last_error());
  return file;
}

Result<void, std::error_code> remove_file_beneath(const std::string& base,
                                                  const std::vector<std::string>& components) {
  if (components.empty()) return fail(std::make_error_code(std::errc::is_a_directory));
  // With create off, a missing folder fails with ENOENT instead of being made.
  auto dir = walk_folders(base, components, components.size() - 1, false);
  if (!dir) return fail(dir.error());
  // Flags 0 unlink only non-folders; a folder at the last name gives an error.
  if (::unlinkat(dir->native()->fd, components.back().c_str(), 0) != 0) return fail(last_error());
  return {};
}

Result<OpenFile, std::error_code> create_temp_beside(const std::string& base,
                                                     const std::vector<std::string>& components,
                                                     const std::string& temp_name) {
  if (components.empty()) return fail(std::make_error_code(std::errc::is_a_directory));
  auto dir = walk_folders(base, components, components.size() - 1);
  if (!dir) return fail(dir.error());
  const int at = dir->native()->fd;
  // Opened for writing as the old way of replacing did, without waiting on a pipe's reader.
  mode_t mode = 0644;
  // The existing target is opened only to learn its mode; ENOENT means no old file, and the 0644
  // default stands.
  OpenFile old = adopt(
      ::openat(at, components.back().c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (old.is_open()) {
    if (auto regular = keep_if_regular(old.native()->fd); !regular) return fail(regular.error());
    struct stat info {};
    if (::fstat(old.native()->fd, &info) != 0) return fail(last_error());
    // Keeps the permission bits plus setuid, setgid and sticky.
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    return fail(nonblocking_open_error());
  }
  OpenFile file = adopt(
      ::openat(at, temp_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!file.is_open()) return fail(last_error());
  if (old.is_open() && ::fchmod(file.native()->fd, mode) != 0) {
    auto error = last_error();
    (void)::unlinkat(at, temp_name.c_str(), 0);
    return fail(error);
  }
  return file;
}

Result<void, std::error_code> commit_temp_beside(const std::string& base,
                                                 const std::vector<std::string>& components,
                                                 const std::string& temp_name) {
  if (components.empty()) return fail(std::make_error_code(std::errc::is_a_directory));
  // Nothing is created here; the folder must already hold the temp file.
  auto dir = walk_folders(base, components, components.size() - 1, false);
  if (!dir) return fail(dir.error());
  const int at = dir->native()->fd;
  // Both names are relative to the same folder descriptor, so the rename replaces the target in
  // one step.
  if (::renameat(at, temp_name.c_str(), at, components.back().c_str()) != 0) {
    return fail(last_error());
  }
  return {};
}

}  // namespace pallund::platform
