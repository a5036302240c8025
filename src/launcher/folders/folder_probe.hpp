#pragma once
// Folders that the page names: may the launcher write there, and showing one in the file manager.

#include <string>

#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::folders {

Result<bool> can_write_dir(const shell::AppHandle& app, const std::string& path);
Status open_install_dir(const shell::AppHandle& app, const std::string& folder_name);

}  // namespace pallund::folders
