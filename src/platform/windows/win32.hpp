#pragma once
// What every Windows file of the platform layer shares: the last error as an error code, an owned
// handle, and paths in the form the wide Win32 calls take.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform::windows {

// ERROR_STOPPED_ON_SYMLINK, which not every SDK's headers define: the system's code for an
// operation that met a link it was told not to follow.
constexpr DWORD kStoppedOnLink = 1281;

inline std::error_code last_error() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

inline std::error_code win32_error(DWORD code) {
  return {static_cast<int>(code), std::system_category()};
}

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(nullptr); }

  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset(HANDLE handle) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Writes the whole buffer; reads what is there (0 at the end).
Result<void, std::error_code> write_all(HANDLE file, const char* data, std::size_t size);
Result<std::size_t, std::error_code> read_some(HANDLE file, char* buffer, std::size_t size);

// Fails, with the system's not-supported error, unless the open handle is a file on a disk (not
// a pipe, a console or another device).
Result<void, std::error_code> require_disk_file(HANDLE file);

// The path for the wide Win32 calls. A component that Win32 would take for a device (CON, NUL,
// COM1.txt, ...) is refused, since such a name never stays inside a folder; a path too long for
// the classic limit is made absolute in its extended-length form.
Result<std::wstring, std::error_code> win32_path(const std::filesystem::path& path);

// Opens the entry itself (a link is not followed) or, with `follow`, what it leads to, for
// reading its attributes only.
Result<Handle, std::error_code> open_entry(const std::filesystem::path& path, bool follow,
                                           DWORD access = FILE_READ_ATTRIBUTES);

struct EntryInfo {
  DWORD attributes;
  DWORD reparse_tag;  // 0 unless the entry is a reparse point
};

Result<EntryInfo, std::error_code> entry_info(HANDLE handle);

// A link as the launcher counts one: a reparse point whose tag has the name-surrogate bit
// (symbolic links and junctions).
bool is_link(const EntryInfo& info);

}  // namespace pallund::platform::windows
