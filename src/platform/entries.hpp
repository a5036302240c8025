#pragma once
// Entries as their paths lead to them (links followed): is anything there, is it a folder, do two
// paths reach the same one; and making a folder with its parents.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

// Whether the entry's metadata can be read; false for a missing path and for any other failure.
bool has_metadata(const std::filesystem::path& path);

// The size in bytes when the metadata can be read (0 for anything but a regular file); none
// exactly where has_metadata is false. One look-up for both questions.
std::optional<std::uint64_t> metadata_size(const std::filesystem::path& path);

// Whether the path leads to a folder; false when it cannot be read.
bool is_folder(const std::filesystem::path& path);

// Whether both paths lead to one and the same entry; false when either cannot be read.
bool same_entry(const std::filesystem::path& a, const std::filesystem::path& b);

// Creates the folder and every missing parent; an existing folder is fine.
Result<void, std::error_code> create_folder_tree(const std::filesystem::path& path);

}  // namespace pallund::platform
