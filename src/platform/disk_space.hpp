#pragma once
// How much a volume can still take, and in what units it hands out room.

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

// The bytes an ordinary user's writes may still use on the volume that holds `folder`; fails when
// `folder` is missing or is not a folder.
Result<std::uint64_t, std::error_code> free_space(const std::filesystem::path& folder);

// The volume's allocation unit: every file that holds a byte takes a whole number of them.
Result<std::uint64_t, std::error_code> allocation_unit(const std::filesystem::path& folder);

}  // namespace pallund::platform
