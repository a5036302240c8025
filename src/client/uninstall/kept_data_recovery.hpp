#pragma once
// Putting back the user data that an interrupted uninstall left in its keep folder.

#include <filesystem>
#include <string_view>

#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {

// For every keep folder in the app cache folder: moves its kept folders into the install folder
// its marker names (`fallback_install` for one without a marker), never replacing a file
// already there, then removes it. Call while holding the keep folders' lock. Each restore and each
// failure is one ERROR line opened by `who`. Fails, with the failure text, only when restoring into
// `fallback_install` itself failed; the keep folders that could not be restored stay.
Status restore_kept_user_data(const shell::AppHandle& app, std::string_view who,
                              const Result<std::filesystem::path>& fallback_install);

// The start-up's part: does nothing unless a keep folder is there, skips it while another launcher
// process is uninstalling, and otherwise restores as above into the stored install folder.
void restore_kept_user_data_at_start(const shell::AppHandle& app);

}  // namespace pallund::client
