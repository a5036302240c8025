#pragma once
// The resolved permission table compiled into the program: which operations the page may call,
// from which origin and window, and the opener's address scope.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pallund::config {

enum class OriginContext { Local };  // the embedded page the shell serves from its own origin

struct Grant {
  OriginContext origin = OriginContext::Local;
  std::vector<std::string> window_patterns;   // "*" matches any run of characters
  std::vector<std::string> webview_patterns;  // none granted
};

struct PermissionTable {
  // Operation key ("plugin:<extension>|<operation>") -> its grants.
  std::map<std::string, std::vector<Grant>, std::less<>> allowed;
  // The opener's allowed address patterns, in order.
  std::vector<std::string> opener_url_scope;
};

// Built on first use from the compiled-in lists; never changes afterwards.
const PermissionTable& permission_table();

// `pattern` with "*" as a wildcard for any run of characters (including none).
bool matches_pattern(std::string_view pattern, std::string_view text);

}  // namespace pallund::config
