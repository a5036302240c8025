#pragma once
// Moving a file or folder: a rename, or a copy and removal where the rename cannot be done.

#include <filesystem>

#include "common/result.hpp"

namespace pallund::files {

// A missing source is success. The destination's parent folders are created first.
Status move_path(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace pallund::files
