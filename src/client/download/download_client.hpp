#pragma once
// Installs or updates the game client from the client manifest, with progress events.

#include <string>

#include "client/transfer_settings.hpp"
#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {

// Replies with the installed version.
Result<std::string> download_client(const shell::AppHandle& app, const TransferSettings& transfer,
                                    const std::string& manifest_url, const std::string& target_dir,
                                    const std::string& event_name);

}  // namespace pallund::client
