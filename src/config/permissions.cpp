#include "config/permissions.hpp"

#include <array>

namespace pallund::config {

bool operation_allowed(std::string_view key, std::string_view window_label, bool local_origin) {
  static constexpr std::array<std::string_view, 7> kGranted{
      "plugin:app|version",  "plugin:event|listen",   "plugin:event|unlisten",
      "plugin:dialog|open",  "plugin:dialog|message", "plugin:opener|open_url",
      "plugin:updater|check"};
  if (!local_origin || window_label != "main") return false;
  for (auto granted : kGranted) {
    if (granted == key) return true;
  }
  return false;
}

}  // namespace pallund::config
