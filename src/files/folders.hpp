#pragma once
// The folder steps every command shares: is something there, and make a folder with its parents.

#include <filesystem>
#include <system_error>

#include "common/result.hpp"

namespace pallund::files {

// Whether the entry's metadata can be read (links followed); false for a missing path and for any
// other failure.
bool has_metadata(const std::filesystem::path& path);

// Whether the entry exists (links followed): false only when the path names nothing; any other
// failure to read its metadata (no permission, a path too long) is an error, so that steps which
// skip what is missing never skip what they merely could not see.
Result<bool, std::error_code> entry_exists(const std::filesystem::path& path);

// The same, failing with the I/O error text.
Result<bool> entry_exists_or_text(const std::filesystem::path& path);

// Creates the folder and every missing parent; an existing folder is fine. The code is kept for
// callers that tell errors apart.
Result<void, std::error_code> create_folder_tree(const std::filesystem::path& path);

// The same, failing with the I/O error text.
Status create_folders(const std::filesystem::path& path);

}  // namespace pallund::files
