#pragma once
// The commands that read and change the install folder.

#include <string>

#include "common/result.hpp"
#include "launcher/settings/launcher_config.hpp"
#include "shell/app_handle.hpp"

namespace pallund::settings {

Result<LauncherConfig> load_install_path(const shell::AppHandle& app);
Status save_install_path(const shell::AppHandle& app, const std::string& install_path);

}  // namespace pallund::settings
