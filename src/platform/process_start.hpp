#pragma once
// Starting other programs: detached, never waited for.

#include <filesystem>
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

// Starts the game with the rights it asks for: elevated ("run as administrator") where the system
// has elevation. The error is the system's text for the failure (the caller puts it after its own
// words).
Status start_elevated(const StartRequest& request);

// Starts a verified update package, detached, in the installer's passive mode (progress shown,
// no questions).
Status start_installer(const std::filesystem::path& package);

}  // namespace pallund::platform
