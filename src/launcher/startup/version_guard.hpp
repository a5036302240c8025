#pragma once
// The minimum-system-version guard that runs once at start-up.

#include <cstdint>
#include <string>

namespace pallund::startup {

struct WindowsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t pack = 0;  // service-pack major number
  std::uint32_t build = 0;
};

inline constexpr WindowsVersion MINIMUM_OS_VERSION{10, 0, 0, 10586};

// Lexicographic over major, minor, pack, build.
bool is_supported(const WindowsVersion& running,
                  const WindowsVersion& minimum = MINIMUM_OS_VERSION);

// "WindowsVersion { major: 10, minor: 0, pack: 0, build: 10586 }"
std::string debug_text(const WindowsVersion& version);

std::string refusal_log_message(const WindowsVersion& running);

inline constexpr const char* kRefusalTitle = "Pallund Launcher";
inline constexpr const char* kRefusalText =
    "Nem támogatott Windows verzió.\nMinimum: Windows 10 (build 10586 / 1511) vagy újabb.";

}  // namespace pallund::startup
