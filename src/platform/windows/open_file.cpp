// Open files, reading, the exclusive temporary file.
#include "platform/files.hpp"
#include "platform/windows/open_file_native.hpp"
#include "platform/windows/win32.hpp"

// After windows.h, whose types it uses.
#include <bcrypt.h>

namespace pallund::platform {
namespace {

using windows::Handle;
using windows::last_error;

std::error_code not_open() {
  return windows::win32_error(ERROR_INVALID_HANDLE);
}

Result<std::string, std::error_code> random_suffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  const NTSTATUS status =
      BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) return fail(windows::win32_error(ERROR_GEN_FAILURE));
  std::string suffix;
  // 62 letters and digits: the remainder's small bias does not matter for a name.
  for (unsigned char byte : bytes) suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return suffix;
}

Result<std::filesystem::path, std::error_code> temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD got = GetTempPathW(MAX_PATH + 1, buffer);
  if (got == 0 || got > MAX_PATH) return fail(last_error());
  return std::filesystem::path(std::wstring(buffer, got));
}

}  // namespace

OpenFile::OpenFile() = default;
OpenFile::OpenFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OpenFile::OpenFile(OpenFile&& other) noexcept = default;

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    (void)close();
    native_ = std::move(other.native_);
  }
  return *this;
}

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
  Handle file(CreateFileW(native->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_error());
  return OpenFile(std::make_unique<OpenFile::Native>(std::move(file)));
}

Result<TempFile, std::error_code> create_temp_file() {
  auto folder = temp_folder();
  if (!folder) return fail(folder.error());
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto suffix = random_suffix();
    if (!suffix) return fail(suffix.error());
    std::filesystem::path path = *folder / (L".tmp" + std::wstring(suffix->begin(), suffix->end()));
    auto native = windows::win32_path(path);
    if (!native) return fail(native.error());
    // Readers may open it beside the writer: the download reads the archive back by its name.
    Handle file(CreateFileW(native->c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
      return TempFile{std::move(path),
                      OpenFile(std::make_unique<OpenFile::Native>(std::move(file)))};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return fail(last_error());
  }
  return fail(windows::win32_error(ERROR_FILE_EXISTS));
}

}  // namespace pallund::platform
