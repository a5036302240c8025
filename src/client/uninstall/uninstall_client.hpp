#pragma once
// Removes the game client from the install folder, keeping the user's data unless asked not to.

#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {

Status uninstall_client(const shell::AppHandle& app, bool delete_user_data);

}  // namespace pallund::client
