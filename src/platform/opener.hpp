#pragma once
// Opening a URL, file or folder with the system's default handler, without waiting for it.

#include <string>

#include "common/result.hpp"

namespace pallund::platform {

// Plain paths are opened as file URIs. The error is the system's display text.
Status open_with_default_handler(const std::string& path_or_url);

}  // namespace pallund::platform
