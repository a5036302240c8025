#pragma once
// The running system's version, in the four numbers the start-up guard compares.

#include <cstdint>

namespace pallund::platform {

struct OsVersion {
  std::uint32_t major, minor, pack, build;
};

OsVersion os_version();

}  // namespace pallund::platform
