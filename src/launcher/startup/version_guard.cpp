/*
 * Compares the running version with the minimum and builds the log line written when the system is
 * refused.
 */
#include "launcher/startup/version_guard.hpp"

#include <tuple>

namespace pallund::startup {

bool is_supported(const WindowsVersion& running, const WindowsVersion& minimum) {
  return std::tie(running.major, running.minor, running.pack, running.build) >=
         std::tie(minimum.major, minimum.minor, minimum.pack, minimum.build);
}

std::string debug_text(const WindowsVersion& v) {
  return "WindowsVersion { major: " + std::to_string(v.major) +
         ", minor: " + std::to_string(v.minor) + ", pack: " + std::to_string(v.pack) +
         ", build: " + std::to_string(v.build) + " }";
}

std::string refusal_log_message(const WindowsVersion& running) {
  return "unsupported windows version current=" + debug_text(running) +
         " minimum=" + debug_text(MINIMUM_OS_VERSION);
}

}  // namespace pallund::startup
