/*
 * Turns error codes into one-line text and answers what kind of failure a code is. It also maps
 * each platform-neutral OsCondition to a Win32 code. Codes of the system category are read as
 * Win32 errors and generic ones as C runtime errno values; codes of any other category are worded
 * by their own category.
 */
#include "platform/os_error.hpp"

#include <cerrno>

#include "common/text.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

// The system's own message for the code, in the user's language, on one line: without the line
// end that FormatMessageW puts after it.
std::string system_message(DWORD code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // buffer, which is why the pointer's address is passed; LocalFree releases it.
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Even when no message exists, the text still names the code and the reason formatting failed.
  if (length == 0) {
    const DWORD why = GetLastError();
    return "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " +
           std::to_string(why) + ")";
  }
  // Some messages run over several lines; a failure text is one.
  std::string message = text::one_line(windows::narrow(std::wstring_view(buffer, length)));
  LocalFree(buffer);
  return message;
}

}  // namespace

// A system code 5 reads as the system's message followed by " (os error 5)".
std::string io_error_text(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category()) {
    return system_message(static_cast<DWORD>(code.value())) + " (os error " +
           std::to_string(code.value()) + ")";
  }
  // Codes of the C runtime (errno values) read as the runtime words them.
  if (category == std::generic_category()) {
    return code.message() + " (os error " + std::to_string(code.value()) + ")";
  }
  return code.message();
}

bool is_permission_denied(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category()) {
    // Socket errors arrive in the system category too, so WSAEACCES counts as denied.
    return code.value() == ERROR_ACCESS_DENIED || code.value() == WSAEACCES;
  }
  if (category == std::generic_category()) return code.value() == EACCES || code.value() == EPERM;
  return false;
}

bool is_not_found(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category()) {
    return code.value() == ERROR_FILE_NOT_FOUND || code.value() == ERROR_PATH_NOT_FOUND;
  }
  return category == std::generic_category() && code.value() == ENOENT;
}

// InvalidArgument, and any value outside the enumeration, falls through to
// ERROR_INVALID_PARAMETER.
std::error_code os_error(OsCondition condition) {
  switch (condition) {
    case OsCondition::NotFound:
      return windows::win32_error(ERROR_FILE_NOT_FOUND);
    case OsCondition::LinkInTheWay:
      return windows::win32_error(windows::kStoppedOnLink);
    case OsCondition::AlreadyExists:
      return windows::win32_error(ERROR_ALREADY_EXISTS);
    case OsCondition::NotAFolder:
      return windows::win32_error(ERROR_DIRECTORY);
    case OsCondition::NotSupported:
      return windows::win32_error(ERROR_NOT_SUPPORTED);
    case OsCondition::TooLarge:
      return windows::win32_error(ERROR_FILE_TOO_LARGE);
    case OsCondition::InvalidArgument:
      break;
  }
  return windows::win32_error(ERROR_INVALID_PARAMETER);
}

}  // namespace pallund::platform
