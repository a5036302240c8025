#pragma once
// Is a client installed in a folder, and does it need an update?

#include <string>

#include "client/client_records.hpp"
#include "client/transfer_settings.hpp"
#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {

ClientInstalledResult is_client_installed(const shell::AppHandle& app,
                                          const std::string& client_dir);
Result<CheckUpdateResult> check_client_update(const shell::AppHandle& app,
                                              const TransferSettings& transfer,
                                              const std::string& manifest_url,
                                              const std::string& client_dir);

}  // namespace pallund::client
