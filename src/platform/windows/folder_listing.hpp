#pragma once
// Listing a folder with each entry's attributes and reparse tag, as the system gives them.

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/result.hpp"
#include "platform/file_tree.hpp"

namespace pallund::platform::windows {

Result<std::vector<FolderEntry>, std::error_code> list_entries(const std::filesystem::path& folder);

}  // namespace pallund::platform::windows
