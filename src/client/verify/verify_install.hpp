#pragma once
// Verifies an installation against the checksum list, then starts the game or marks it outdated.

#include <string>

#include "client/client_records.hpp"
#include "client/transfer_settings.hpp"
#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {

Result<VerifyResult> verify_install_checksums(const shell::AppHandle& app,
                                              const TransferSettings& transfer,
                                              const std::string& checksum_json_url,
                                              const std::string& install_path,
                                              const std::string& event_name);

}  // namespace pallund::client
