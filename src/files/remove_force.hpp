#pragma once
// Removing a folder tree even where entries are read-only; links inside are removed, never entered.

#include <filesystem>

#include "common/result.hpp"

namespace pallund::files {

// Gives a read-only entry the owner's write permission back; never fails, never follows a link.
void clear_readonly(const std::filesystem::path& path);

// Depth first: clears read-only entries, then removes each folder. A missing folder is success; a
// link given here is removed itself. The failure text names the folder that could not go.
Status remove_dir_force(const std::filesystem::path& folder);

}  // namespace pallund::files
