#pragma once
// Whole-file reads and writes with the system's error codes.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

Result<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// Creates the file or truncates it, then writes `content` in place (no temporary file).
Result<void, std::error_code> write_whole_file(const std::filesystem::path& path,
                                               std::string_view content);

}  // namespace pallund::platform
