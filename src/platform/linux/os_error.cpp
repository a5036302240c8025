#include "platform/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace pallund::platform {

std::string io_error_text(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category() || category == std::generic_category()) {
    // strerror_r: commands call this from their task threads at the same time.
    char buffer[256];
    const char* text = ::strerror_r(code.value(), buffer, sizeof buffer);
    return std::string(text) + " (os error " + std::to_string(code.value()) + ")";
  }
  return code.message();
}

bool is_permission_denied(const std::error_code& code) {
  const auto& category = code.category();
  if (category != std::system_category() && category != std::generic_category()) return false;
  return code.value() == EACCES || code.value() == EPERM;
}

}  // namespace pallund::platform
