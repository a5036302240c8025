#pragma once
// Opening a URL, file or folder with the system's default handler, without waiting for it.

#include <string>

#include "common/result.hpp"

namespace pallund::platform {

// Plain paths are opened as file URIs. The error is the system's display text.
Status open_with_default_handler(const std::string& path_or_url);

// Shows the entry at the absolute `path` selected in the system's file manager, without waiting
// for it; where no file manager can select it, opens the folder that holds it.
Status reveal_in_file_manager(const std::string& path);

}  // namespace pallund::platform
