#pragma once
// What the page and the updater need to know about the system they run on.

#include <string>

#include "common/result.hpp"

namespace pallund::platform {

// Where the client is installed while no setting names a folder.
Result<std::string> default_install_path();

struct PlatformFacts {
  std::string os;
  std::string separator;  // how this system joins path components
  std::string default_install_path;
  std::string update_target;  // the entry of an update manifest's "platforms" this system installs
};

PlatformFacts platform_facts();

}  // namespace pallund::platform
