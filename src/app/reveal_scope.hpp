#pragma once
// Which entries the opener may show in the file manager.

#include <string>

#include "shell/app_handle.hpp"

namespace pallund::app {

// The install folder that launcher_config.json names (or the default one) and what lies in it,
// however the path is written; nothing else, and nothing a link leads out to. It is the one folder
// the launcher fills, and the page names no other.
bool may_reveal(const shell::AppHandle& app, const std::string& path);

}  // namespace pallund::app
