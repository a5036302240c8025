#pragma once
// A folder that must exist: anything already at the path (a file too) is left as it is;
// otherwise the folder is created with its missing parents.

#include <string>
#include <system_error>

#include "common/result.hpp"

namespace pallund::client {

Result<void, std::error_code> ensure_dir(const std::string& path);

// Whether the metadata of `path` can be read (links followed): an entry of any kind counts.
bool has_metadata(const std::string& path);

}  // namespace pallund::client
