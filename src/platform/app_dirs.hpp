#pragma once
// The path resolver: where the launcher keeps its per-user data and cache.

#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace pallund::platform {

enum class AppDir { Data, Cache };

// The folder of the given kind joined with the application identifier, from the environment.
Result<std::filesystem::path> resolve_app_dir(AppDir kind, const std::string& identifier);

// Where the client is installed while no setting names a folder.
Result<std::string> default_install_path();

// Facts the page needs to build paths the way this system writes them.
struct PlatformFacts {
  std::string os;
  std::string separator;
  std::string default_install_path;
};
PlatformFacts platform_facts();

}  // namespace pallund::platform
