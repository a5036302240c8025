#pragma once
// The shell's own origin: the embedded front end is served under a scheme of its own, and only
// pages on it count as the shell's local origin.

#include <string>
#include <string_view>

namespace pallund::shell {

inline constexpr std::string_view kLocalScheme = "pallund-app";
inline constexpr std::string_view kLocalHost = "localhost";

// "pallund-app://localhost", as the Origin header names it.
std::string local_origin();

// "pallund-app://localhost/" + page.
std::string local_url(std::string_view page);

// True only for URIs of exactly that scheme and host (any path).
bool is_local_origin(std::string_view uri);

}  // namespace pallund::shell
