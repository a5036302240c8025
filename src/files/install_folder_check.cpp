/*
 * Gate checks on install folder paths, run before any command touches the folder.
 */
#include "files/install_folder_check.hpp"

#include <system_error>

#include "files/folder_overlap.hpp"
#include "platform/app_dirs.hpp"
#include "platform/path_text.hpp"

namespace pallund::files {

namespace fs = std::filesystem;

Status check_absolute_install_folder(std::string_view path) {
  if (!platform::is_absolute_path_text(path)) return fail(kRelativeInstallFolderText);
  return {};
}

Status check_removable_install_folder(const fs::path& folder) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(folder, error);
  // If resolution fails, the lexically normalised path is tested instead, so "/x/.." is still
  // caught as the root.
  if (platform::is_file_system_root_text((error ? folder.lexically_normal() : resolved).string())) {
    return fail(kProtectedInstallFolderText);
  }
  // The home folder lying within `folder` catches both the home folder itself and any ancestor of
  // it, such as /home.
  if (const auto home = platform::home_folder(); home && lies_within(*home, folder)) {
    return fail(kProtectedInstallFolderText);
  }
  return {};
}

}  // namespace pallund::files
