#include "platform/system_proxy.hpp"

namespace pallund::platform {

// The desktop's proxy settings reach programs through the environment variables.
std::optional<SystemProxy> system_proxy() {
  return std::nullopt;
}

}  // namespace pallund::platform
