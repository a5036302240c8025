/*
 * Turns errno-style codes into text and checks, and maps OsCondition values to errno codes in the
 * system category.
 */
#include "platform/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace pallund::platform {

std::string io_error_text(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category() || category == std::generic_category()) {
    // strerror_r: commands call this from their task threads at the same time.
    char buffer[256];
    // The GNU form returns char*, which may point to a static string instead of `buffer`, so its
    // result is used rather than `buffer`.
    const char* text = ::strerror_r(code.value(), buffer, sizeof buffer);
    // ENOENT, for example, gives "No such file or directory (os error 2)".
    return std::string(text) + " (os error " + std::to_string(code.value()) + ")";
  }
  return code.message();
}

bool is_permission_denied(const std::error_code& code) {
  const auto& category = code.category();
  // Codes of other categories give false even when their value equals EACCES or EPERM.
  if (category != std::system_category() && category != std::generic_category()) return false;
  return code.value() == EACCES || code.value() == EPERM;
}

bool is_not_found(const std::error_code& code) {
  const auto& category = code.category();
  if (category != std::system_category() && category != std::generic_category()) return false;
  return code.value() == ENOENT;
}

std::error_code os_error(OsCondition condition) {
  switch (condition) {
    case OsCondition::NotFound:
      return {ENOENT, std::system_category()};
    case OsCondition::LinkInTheWay:
      return {ELOOP, std::system_category()};
    case OsCondition::AlreadyExists:
      return {EEXIST, std::system_category()};
    case OsCondition::NotAFolder:
      return {ENOTDIR, std::system_category()};
    case OsCondition::NotSupported:
      return {ENOTSUP, std::system_category()};
    case OsCondition::TooLarge:
      return {EFBIG, std::system_category()};
    case OsCondition::InvalidArgument:
      // InvalidArgument, and any value outside the listed cases, ends as EINVAL.
      break;
  }
  return {EINVAL, std::system_category()};
}

}  // namespace pallund::platform
