#pragma once
// Who the application is: names and version compiled into the program.

namespace pallund::config {

inline constexpr const char* kProductName = "Pallund Launcher";
inline constexpr const char* kIdentifier = "com.pallund.launcher";
inline constexpr const char* kVersion = "1.2.0";

}  // namespace pallund::config
