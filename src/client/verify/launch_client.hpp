#pragma once
// Starting the game client, and marking an installation that failed its verification.

#include <string>

#include "client/verify/verify_error.hpp"
#include "common/result.hpp"

namespace pallund::client {

// Starts "Multi Theft Auto.exe" of the install folder with the argument "launcher", the install
// folder as its working folder; not waited for.
Result<void, VerifyError> launch_client(const std::string& install_dir);

// version.json with the version "0.0.0".
Result<void, VerifyError> write_version_zero(const std::string& install_dir);

}  // namespace pallund::client
