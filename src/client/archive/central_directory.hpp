#pragma once
// The central directory of a zip archive as it stands: one record per entry, in its own order,
// with the few fields the zip reader's own pass does not give (where the entry's local header
// lies, its compression method, its flags). Data before the archive (a prefix) is allowed.

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "platform/files.hpp"

namespace pallund::client {

struct DirectoryRecord {
  std::uint64_t header_offset = 0;  // the local header's offset as recorded
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
};

// Reads the records from `file` (its position is moved); the error is a reader's text.
Result<std::vector<DirectoryRecord>, std::string> read_central_directory(platform::OpenFile& file);

}  // namespace pallund::client
