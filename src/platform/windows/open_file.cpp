// Open files and reading.
#include "platform/files.hpp"
#include "platform/windows/open_file_native.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

using windows::Handle;
using windows::last_error;

// Every operation on an OpenFile with no handle (made empty, moved from or closed) fails with this
// error.
std::error_code not_open() {
  return windows::win32_error(ERROR_INVALID_HANDLE);
}

}  // namespace

OpenFile::OpenFile() = default;
OpenFile::OpenFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OpenFile::OpenFile(OpenFile&& other) noexcept = default;

// The current file is closed first and its close error is dropped. The self-check keeps an object
// from closing the handle it is about to keep.
OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    (void)close();
    native_ = std::move(other.native_);
  }
  return *this;
}

// A close failure here cannot be reported; callers who need it call close themselves.
OpenFile::~OpenFile() {
  (void)close();
}

Result<void, std::error_code> OpenFile::write_all(const char* data, std::size_t size) {
  if (!native_) return fail(not_open());
  return windows::write_all(native_->handle.get(), data, size);
}

Result<std::size_t, std::error_code> OpenFile::read_some(char* buffer, std::size_t size) {
  if (!native_) return fail(not_open());
  return windows::read_some(native_->handle.get(), buffer, size);
}

// Any SeekFrom other than Start or End moves from the current position. The result is the new
// offset from the start: End with -10 on a 100-byte file gives 90.
Result<std::uint64_t, std::error_code> OpenFile::seek(std::int64_t offset, SeekFrom from) {
  if (!native_) return fail(not_open());
  const DWORD method = from == SeekFrom::Start ? FILE_BEGIN
                       : from == SeekFrom::End ? FILE_END
                                               : FILE_CURRENT;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER at{};
  if (!SetFilePointerEx(native_->handle.get(), distance, &at, method)) return fail(last_error());
  return static_cast<std::uint64_t>(at.QuadPart);
}

// native_ is cleared before CloseHandle, so the object counts as closed even when CloseHandle
// fails. A second close returns success without touching any handle.
Result<void, std::error_code> OpenFile::close() {
  if (!native_) return {};
  HANDLE handle = native_->handle.release();
  native_.reset();
  if (!CloseHandle(handle)) return fail(last_error());
  return {};
}

Result<OpenFile, std::error_code> open_for_reading(const std::filesystem::path& path) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  // Other processes may still read, write, rename or delete the file while it is open here.
  Handle file(CreateFileW(native->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_error());
  // Handles to anything but a disk file, such as a device, are refused before an OpenFile is made.
  if (auto disk = windows::require_disk_file(file.get()); !disk) return fail(disk.error());
  return OpenFile(std::make_unique<OpenFile::Native>(std::move(file)));
}

}  // namespace pallund::platform
