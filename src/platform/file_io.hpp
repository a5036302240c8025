#pragma once
// Whole-file reads and writes with the system's error codes. Only regular files are read or
// written in place: a pipe, a device or a socket of the name is refused without waiting on it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

Result<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// A small record: as read_whole_file, but a file of more than `max_bytes` fails with the system's
// "file too large" error, from its size alone, before anything is read.
Result<std::string, std::error_code> read_small_file(const std::filesystem::path& path,
                                                     std::size_t max_bytes);

// Creates the file or truncates it, then writes `content` in place (no temporary file).
Result<void, std::error_code> write_whole_file(const std::filesystem::path& path,
                                               std::string_view content);

// Writes `content` to a new file beside `path`, flushes it to the disk and renames it over `path`,
// so that a process killed or a machine stopped at any moment leaves either the old or the new
// content. A link at `path` is replaced, never written through.
Result<void, std::error_code> replace_file_atomically(const std::filesystem::path& path,
                                                      std::string_view content);

}  // namespace pallund::platform
