/*
 * Reads and changes the install folder setting, logging each failure with log_error before
 * returning its text. save_install_path keeps a fixed order: check the new path, find and read the
 * current config, then either just create the folder or lock both folders and copy, then write the
 * new config, and only then remove the old folder. A stop at any point therefore leaves the config
 * naming a complete installation.
 */
#include "launcher/settings/install_settings.hpp"

#include <filesystem>
#include <system_error>

#include "files/folders.hpp"
#include "files/install_folder_check.hpp"
#include "launcher/folders/install_lock.hpp"
#include "launcher/log/error_log.hpp"
#include "launcher/settings/config_file.hpp"
#include "launcher/settings/install_move.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"
#include "platform/path_text.hpp"

namespace pallund::settings {

using log::log_error;
using platform::io_error_text;

Result<LauncherConfig> load_install_path(const shell::AppHandle& app) {
  auto stored = read_install_path(app);
  if (!stored) {
    log_error(app, "load_install_path return error error=" + stored.error());
    return fail(std::move(stored).error());
  }
  return LauncherConfig{std::move(stored).value()};
}

Status save_install_path(const shell::AppHandle& app, const std::string& install_path) {
  if (auto absolute = files::check_absolute_install_folder(install_path); !absolute) {
    log_error(app, "save_install_path check install path error path=" + install_path +
                       " error=" + absolute.error());
    // A relative path is refused before the config is read or written.
    return absolute;
  }
  auto config_path = config_file_path(app);
  if (!config_path) {
    log_error(app, "save_install_path config path error error=" + config_path.error());
    return fail(std::move(config_path).error());
  }
  // The stored path decides between a plain folder creation and a move.
  auto stored = read_install_path(app);
  if (!stored) {
    log_error(app, "save_install_path read current config error error=" + stored.error());
    return fail(std::move(stored).error());
  }

  // The old folder goes only after the settings name the complete copy.
  bool copied = false;
  // Declared outside the branch, so that locks, once taken, stay held through the config write and
  // the old folder's removal until the function returns.
  folders::InstallLocks locks;
  // The paths are compared as text, not as resolved folders. copy_installation relies on never
  // being given two equal texts.
  if (platform::same_path_text(*stored, install_path)) {
    if (auto created = files::create_folders(platform::path_from_utf8(install_path)); !created) {
      log_error(app, "save_install_path create_dir_all error path=" + install_path +
                         " error=" + created.error());
      return created;
    }
  } else {
    // Both folders, until the old one is gone: nothing else may fill either meanwhile.
    auto held = folders::lock_install_folders(
        app, {platform::path_from_utf8(*stored), platform::path_from_utf8(install_path)});
    if (!held) {
      log_error(app, "save_install_path move install dir error old_path=" + *stored +
                         " new_path=" + install_path + " error=" + held.error());
      return fail(std::move(held).error());
    }
    locks = std::move(held).value();
    // The old folder is left untouched here. True means an old tree existed and was copied, so it
    // must be removed once the config names the new folder.
    auto copy = copy_installation(*stored, install_path);
    if (!copy) {
      log_error(app, "save_install_path move install dir error old_path=" + *stored +
                         " new_path=" + install_path + " error=" + copy.error());
      return fail(std::move(copy).error());
    }
    copied = *copy;
  }

  auto text = config_to_pretty_json(LauncherConfig{install_path});
  if (!text) {
    log_error(app, "save_install_path serialize config error error=" + text.error());
    return fail(std::move(text).error());
  }
  // The config is written only after a checked, flushed copy, so it never names a folder that is
  // still being filled.
  if (auto written = platform::replace_file_atomically(*config_path, *text); !written) {
    const std::string error = io_error_text(written.error());
    log_error(app, "save_install_path write config error path=" + config_path->string() +
                       " error=" + error);
    return fail(error);
  }

  // This is reached only after the config names the new folder, so a failure here is reported even
  // though the move itself has taken effect.
  if (copied) {
    if (auto removed = remove_old_installation(*stored); !removed) {
      log_error(app, "save_install_path remove old install dir error old_path=" + *stored +
                         " new_path=" + install_path + " error=" + removed.error());
      return removed;
    }
  }
  return {};
}

}  // namespace pallund::settings
