#pragma once
// Whole-file locks between launcher processes. The system drops a lock when its holder ends,
// however it ends, so a lock left by a killed process never blocks anyone.

#include <filesystem>
#include <memory>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

// A held lock; released when it goes out of scope.
class FileLock {
 public:
  struct Native;

  FileLock();
  explicit FileLock(std::unique_ptr<Native> native);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return native_ != nullptr; }

 private:
  std::unique_ptr<Native> native_;
};

enum class LockWait { UntilFree, Never };

// Locks `path` exclusively, creating the file when it is missing. With LockWait::Never a lock held
// elsewhere fails at once with an error that `is_lock_busy` tells apart.
Result<FileLock, std::error_code> lock_file(const std::filesystem::path& path, LockWait wait);

bool is_lock_busy(const std::error_code& error);

}  // namespace pallund::platform
