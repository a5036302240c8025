#pragma once
// Starting other programs: detached, never waited for.

#include <string>
#include <vector>

#include "common/result.hpp"

namespace pallund::platform {

struct StartRequest {
  std::string program;            // path of the file to start
  std::vector<std::string> args;  // without the program itself
  std::string working_dir;        // empty: the launcher's own
};

// Starts the program as a detached process. The error is a display text.
Status start_detached(const StartRequest& request);

}  // namespace pallund::platform
