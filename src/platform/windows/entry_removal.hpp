#pragma once
// Removing entries through handles opened on the entries themselves, so that a link is removed as
// a link and a folder cannot be swapped for one while it is being emptied.

#include <filesystem>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform::windows {

// A file, or a link itself (a folder link is removed as a folder entry, never entered). A plain
// folder is refused with the system's error, as DeleteFileW refuses it.
Result<void, std::error_code> remove_single(const std::filesystem::path& path);

// The folder and everything in it; links inside are removed as links. A link given as the folder
// is removed itself.
Result<void, std::error_code> remove_entry_tree(const std::filesystem::path& folder);

}  // namespace pallund::platform::windows
