#include "launcher/folders/folder_probe.hpp"

namespace pallund::folders {

Result<bool> can_write_dir(const shell::AppHandle&, const std::string&) {
  return fail("can_write_dir is not built yet");
}

Status open_install_dir(const shell::AppHandle&, const std::string&) {
  return fail("open_install_dir is not built yet");
}

}  // namespace pallund::folders
