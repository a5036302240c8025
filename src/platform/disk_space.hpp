#pragma once
// How much a volume can still take.

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

// The bytes an ordinary user's writes may still use on the volume that holds `folder`; fails when
// `folder` is missing or is not a folder.
Result<std::uint64_t, std::error_code> free_space(const std::filesystem::path& folder);

}  // namespace pallund::platform
