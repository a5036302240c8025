#pragma once
// Probe files that tell whether a folder can be written, created and gone again in one call.

#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

enum class ProbeStep { Create, Write };

struct ProbeFailure {
  ProbeStep step;
  std::error_code error;
};

// Creates `path` as a new empty file (failing when any entry of that name exists, a link included),
// deletes it while it is still open, then closes it. A failed deletion is ignored.
Result<void, std::error_code> create_and_discard_new_file(const std::filesystem::path& path);

// Creates or truncates `path` (never through a link), writes `content`, closes it and deletes it.
// Anything but a regular file of that name (a folder, a pipe, a device) fails the creation without
// being waited on or changed. After a failed write the file stays; a failed deletion is ignored.
Result<void, ProbeFailure> write_and_discard_file(const std::filesystem::path& path,
                                                  std::string_view content);

}  // namespace pallund::platform
