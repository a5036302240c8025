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

// Writes `content` to a new file beside `path`, flushes it to the disk and renames it over `path`,
// so that a process killed or a machine stopped at any moment leaves either the old or the new
// content. A link at `path` is replaced, never written through.
Result<void, std::error_code> replace_file_atomically(const std::filesystem::path& path,
                                                      std::string_view content);

}  // namespace pallund::platform
