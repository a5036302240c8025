#pragma once
// The path resolver: where the launcher keeps its per-user data and cache, and the machine-wide
// program-data folder.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace pallund::platform {

enum class AppDir { Data, Cache };

// The folder of the given kind joined with the application identifier.
Result<std::filesystem::path> resolve_app_dir(AppDir kind, const std::string& identifier);

// The user's own (home) folder: on Linux HOME when it is an absolute path, else the account's
// entry; none when neither names one.
std::optional<std::filesystem::path> home_folder();

// The machine-wide program-data folder named by the environment (PROGRAMDATA), as UTF-8; none
// when it is not set or not valid Unicode.
std::optional<std::string> program_data_dir();

}  // namespace pallund::platform
