#pragma once
// Copying a folder tree into another folder, as the install move and the uninstall fallback need
// it.

#include <filesystem>

#include "common/result.hpp"

namespace pallund::files {

// Copies `source` into `target`, replacing files of the same name. Links are neither copied nor
// entered; a missing source copies nothing; the first failure ends the copy and keeps what was
// copied. Below `target` nothing is ever written through a link.
Status copy_dir_recursive(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace pallund::files
