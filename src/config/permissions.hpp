#pragma once
// Which shell and extension operations the page may call.

#include <string_view>

namespace pallund::config {

// True when the operation key ("plugin:app|version", ...) is granted to that window and origin.
bool operation_allowed(std::string_view key, std::string_view window_label, bool local_origin);

}  // namespace pallund::config
