#pragma once
// Append-only writing: one open, one write of the whole text, one close.

#include <filesystem>
#include <functional>
#include <string>

#include "common/result.hpp"

namespace pallund::platform {

// Opens `path` for appending (created when missing, never truncated), calls `compose` (after the
// open, so a time stamp taken there is the moment of writing) and appends what it returns in one
// write. Other openers may read, write and delete the file meanwhile.
Status append_file(const std::filesystem::path& path, const std::function<std::string()>& compose);

}  // namespace pallund::platform
