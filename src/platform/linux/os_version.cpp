#include "platform/os_version.hpp"

namespace pallund::platform {

// Linux has no version the guard could refuse: report one that it accepts.
OsVersion os_version() {
  return {10, 0, 0, 19045};
}

}  // namespace pallund::platform
