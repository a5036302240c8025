#include "platform/file_lock.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {

using windows::Handle;
using windows::last_error;

struct FileLock::Native {
  explicit Native(Handle file) : handle(std::move(file)) {}
  // Closing the handle releases its locks; so does the end of the process.
  Handle handle;
};

FileLock::FileLock() = default;
FileLock::FileLock(std::unique_ptr<Native> native) : native_(std::move(native)) {}
FileLock::FileLock(FileLock&& other) noexcept = default;
FileLock& FileLock::operator=(FileLock&& other) noexcept = default;
FileLock::~FileLock() = default;

Result<FileLock, std::error_code> lock_file(const std::filesystem::path& path, LockWait wait) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  // The lock file itself, never what a link there leads to.
  Handle file(CreateFileW(native->c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                          nullptr));
  if (!file) return fail(last_error());
  auto info = windows::entry_info(file.get());
  if (!info) return fail(info.error());
  if ((info->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail(windows::win32_error(windows::kStoppedOnLink));
  }
  // The whole file, however long it ever gets: every byte offset that can exist.
  const DWORD flags =
      LOCKFILE_EXCLUSIVE_LOCK | (wait == LockWait::Never ? LOCKFILE_FAIL_IMMEDIATELY : 0);
  OVERLAPPED from_start{};
  if (!LockFileEx(file.get(), flags, 0, MAXDWORD, MAXDWORD, &from_start)) return fail(last_error());
  return FileLock(std::make_unique<FileLock::Native>(std::move(file)));
}

bool is_lock_busy(const std::error_code& error) {
  return error.category() == std::system_category() && error.value() == ERROR_LOCK_VIOLATION;
}

}  // namespace pallund::platform
