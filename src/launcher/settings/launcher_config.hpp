#pragma once
// The launcher's one user setting, the install folder, as launcher_config.json holds it.

#include <string>

#include "common/json.hpp"

namespace pallund::settings {

struct LauncherConfig {
  std::string install_path;
};

inline void to_json(Json& json, const LauncherConfig& config) {
  json = Json{{"install_path", config.install_path}};
}

}  // namespace pallund::settings
