#pragma once
// What the commands accept as an install folder before they touch anything in it.

#include <filesystem>
#include <string_view>

#include "common/result.hpp"

namespace pallund::files {

// A relative path would be read against the working folder (normally the home folder).
inline constexpr const char* kRelativeInstallFolderText =
    "A telepítési mappa útvonala nem teljes (abszolút) útvonal.";
// An install folder that is removed takes everything in it.
inline constexpr const char* kProtectedInstallFolderText =
    "A telepítési mappa a fájlrendszer gyökere, a felhasználó saját mappája vagy azt tartalmazó "
    "mappa, ezért a launcher nem törli.";

// Fails with the relative-path text unless `path` stands on its own on this system.
Status check_absolute_install_folder(std::string_view path);

// Fails with the protected-folder text when `folder`, resolved through links, is a file system's
// root, the home folder or a folder that holds the home folder.
Status check_removable_install_folder(const std::filesystem::path& folder);

}  // namespace pallund::files
