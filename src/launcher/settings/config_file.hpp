#pragma once
// launcher_config.json: where it lives, how it is written and how strictly it is read.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "launcher/settings/launcher_config.hpp"
#include "shell/app_handle.hpp"

namespace pallund::settings {

// The app data folder joined with "launcher_config.json"; creates the app data folder every call.
Result<std::filesystem::path> config_file_path(const shell::AppHandle& app);

// The file's text: three lines, two-space indent, no final line feed.
Result<std::string> config_to_pretty_json(const LauncherConfig& config);

// One object with a single string `install_path` (other members skipped), or an array of one
// string.
Result<LauncherConfig> parse_launcher_config(std::string_view text);

// Reads the whole file as UTF-8 and parses it; the error is the I/O or the reader's text.
Result<LauncherConfig> read_config_file(const std::filesystem::path& path);

enum class MissingSettings {
  WriteDefault,  // the commands of the settings view store the default on first use
  UseDefault,    // the uninstall never writes the settings
};

// The stored install folder. While the file's metadata cannot be read: the default install
// folder, written into the file when asked to.
Result<std::string> read_install_path(const shell::AppHandle& app,
                                      MissingSettings missing = MissingSettings::WriteDefault);

}  // namespace pallund::settings
