#pragma once
// The launcher's one user setting, the install folder, kept in launcher_config.json.

#include <string>

#include "common/json.hpp"
#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::settings {

struct LauncherConfig {
  std::string install_path;
};

inline void to_json(Json& json, const LauncherConfig& config) {
  json = Json{{"install_path", config.install_path}};
}

Result<LauncherConfig> load_install_path(const shell::AppHandle& app);
Status save_install_path(const shell::AppHandle& app, const std::string& install_path);

}  // namespace pallund::settings
