#pragma once
// The version recorded in an install folder's version.json.

#include <optional>
#include <string>

#include "client/update/update_error.hpp"
#include "common/result.hpp"

namespace pallund::client {

// None when version.json cannot be looked up; Io or Json when it exists but cannot be used.
Result<std::optional<std::string>, UpdateError> read_installed_version(const std::string& dir);

}  // namespace pallund::client
