#include "platform/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace pallund::platform {

std::string io_error_text(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category() || category == std::generic_category()) {
    return std::string(std::strerror(code.value())) + " (os error " + std::to_string(code.value()) +
           ")";
  }
  return code.message();
}

bool is_permission_denied(const std::error_code& code) {
  const auto& category = code.category();
  if (category != std::system_category() && category != std::generic_category()) return false;
  return code.value() == EACCES || code.value() == EPERM;
}

std::error_code os_error(OsCondition condition) {
  switch (condition) {
    case OsCondition::NotFound:
      return {ENOENT, std::system_category()};
    case OsCondition::LinkInTheWay:
      return {ELOOP, std::system_category()};
    case OsCondition::InvalidArgument:
      break;
  }
  return {EINVAL, std::system_category()};
}

}  // namespace pallund::platform
