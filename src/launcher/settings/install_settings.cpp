#include "launcher/settings/install_settings.hpp"

namespace pallund::settings {

Result<LauncherConfig> load_install_path(const shell::AppHandle&) {
  return fail("load_install_path is not built yet");
}

Status save_install_path(const shell::AppHandle&, const std::string&) {
  return fail("save_install_path is not built yet");
}

}  // namespace pallund::settings
