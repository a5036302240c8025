#pragma once
// Which shell and extension operations the page may call.

#include <string_view>

namespace pallund::config {

// True when the operation key ("plugin:app|version", ...) is granted to that window and origin.
// Everything not granted is refused; the shell then rejects the call with its own text.
bool operation_allowed(std::string_view key, std::string_view window_label, bool local_origin);

// True when the opener may open `url`: it matches one of the opener's address patterns.
bool opener_url_allowed(std::string_view url);

}  // namespace pallund::config
