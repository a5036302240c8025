#include "platform/append_file.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {

Status append_file(const std::filesystem::path& path, const std::function<std::string()>& compose) {
  auto native = windows::win32_path(path);
  if (!native) return fail(io_error_text(native.error()));
  // Append access only: the system puts every write at the end of the file as it is then.
  windows::Handle file(CreateFileW(native->c_str(), FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(io_error_text(windows::last_error()));
  const std::string text = compose();
  if (text.size() > MAXDWORD)
    return fail(io_error_text(windows::win32_error(ERROR_INVALID_PARAMETER)));
  // One write keeps the entry whole beside other writers.
  DWORD written = 0;
  if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    return fail(io_error_text(windows::last_error()));
  }
  if (written != text.size()) return fail(io_error_text(windows::win32_error(ERROR_WRITE_FAULT)));
  return {};
}

}  // namespace pallund::platform
