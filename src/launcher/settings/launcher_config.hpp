#pragma once
// launcher_config.json: where it lives, how it is written and how strictly it is read.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "launcher/settings/install_settings.hpp"
#include "shell/app_handle.hpp"

namespace pallund::settings {

// The app data folder joined with "launcher_config.json"; creates the app data folder every call.
Result<std::filesystem::path> config_file_path(const shell::AppHandle& app);

// The file's text: three lines, two-space indent, no final line feed.
Result<std::string> config_to_pretty_json(const LauncherConfig& config);

// The compact reply of load_install_path.
Json config_reply_json(const LauncherConfig& config);

// One object with a single string `install_path` (other members skipped), or an array of one
// string.
Result<LauncherConfig> parse_launcher_config(std::string_view text);

// Reads the whole file as UTF-8 and parses it; the error is the I/O or the reader's text.
Result<LauncherConfig> read_config_file(const std::filesystem::path& path);

// The stored install folder; writes DEFAULT_INSTALL_PATH when the file's metadata cannot be read.
Result<std::string> read_install_path(const shell::AppHandle& app);

// Where the client is installed while no settings file names a folder.
Result<std::string> default_install_path();

}  // namespace pallund::settings
