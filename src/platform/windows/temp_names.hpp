#pragma once
// Names of the launcher's temporary files: the system's temporary folder and random suffixes.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/result.hpp"

namespace pallund::platform::windows {

inline constexpr std::size_t kSuffixLength = 6;

// Six random letters and digits from the system's generator.
Result<std::string, std::error_code> random_suffix();

// Whether `name` is `prefix` followed by such a suffix and nothing else.
bool names_own_file(std::wstring_view name, std::wstring_view prefix);

// The folder GetTempPathW names (TMP, TEMP, then the user's profile).
Result<std::filesystem::path, std::error_code> temp_folder();

}  // namespace pallund::platform::windows
