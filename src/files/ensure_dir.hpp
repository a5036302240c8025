#pragma once
// A folder that must exist: anything already at the path (a file too) is left as it is;
// otherwise the folder is created with its missing parents.

#include <string>
#include <system_error>

#include "common/result.hpp"

namespace pallund::files {

Result<void, std::error_code> ensure_dir(const std::string& path);

}  // namespace pallund::files
