/*
 * Answers permission checks against the compiled-in table: an operation key must be present and
 * one of its grants must match the window label, and an opener address must match one scope
 * pattern.
 */
#include "config/permissions.hpp"

#include "config/permission_table.hpp"

namespace pallund::config {

bool operation_allowed(std::string_view key, std::string_view window_label, bool local_origin) {
  const auto& allowed = permission_table().allowed;
  auto it = allowed.find(key);
  if (it == allowed.end()) return false;
  for (const auto& grant : it->second) {
    // Local grants are skipped for calls from any other origin; an unknown key, or no matching
    // window pattern, refuses the call.
    if (grant.origin == OriginContext::Local && !local_origin) continue;
    for (const auto& pattern : grant.window_patterns) {
      if (matches_pattern(pattern, window_label)) return true;
    }
  }
  return false;
}

bool opener_url_allowed(std::string_view url) {
  for (const auto& pattern : permission_table().opener_url_scope) {
    if (matches_pattern(pattern, url)) return true;
  }
  return false;
}

}  // namespace pallund::config
