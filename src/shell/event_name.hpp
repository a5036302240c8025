/*
 * Checks event names byte by byte against a fixed ASCII set; an empty name fails, and so does any
 * non-ASCII byte, e.g. in "café".
 */
#pragma once
// Event names the shell accepts: letters, digits and "-", "/", ":", "_".

#include <string_view>

namespace pallund::shell {

inline bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

inline constexpr const char* kInvalidEventNameText =
    "invalid event name: only letters, digits, \"-\", \"/\", \":\" and \"_\" are allowed";

}  // namespace pallund::shell
