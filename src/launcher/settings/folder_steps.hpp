#pragma once
// Two steps that the settings, the move and the uninstall share, with the texts they fail with.

#include <filesystem>

#include "common/result.hpp"

namespace pallund::settings {

// Whether the entry's metadata can be read (links followed): false for a missing path.
bool metadata_readable(const std::filesystem::path& path);

// Creates the folder and all missing parents; the failure is the I/O error text.
Status create_folders(const std::filesystem::path& path);

}  // namespace pallund::settings
