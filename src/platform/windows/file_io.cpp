#include "platform/file_io.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {

using windows::Handle;
using windows::last_error;

Result<std::string, std::error_code> read_whole_file(const std::filesystem::path& path) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  Handle file(CreateFileW(native->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return fail(last_error());
  std::string content;
  char buffer[65536];
  for (;;) {
    auto got = windows::read_some(file.get(), buffer, sizeof buffer);
    if (!got) return fail(got.error());
    if (*got == 0) return content;
    content.append(buffer, *got);
  }
}

Result<void, std::error_code> write_whole_file(const std::filesystem::path& path,
                                               std::string_view content) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  Handle file(CreateFileW(native->c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_error());
  if (auto written = windows::write_all(file.get(), content.data(), content.size()); !written) {
    return written;
  }
  if (!CloseHandle(file.release())) return fail(last_error());
  return {};
}

}  // namespace pallund::platform
