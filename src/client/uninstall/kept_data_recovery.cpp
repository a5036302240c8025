#include "client/uninstall/kept_data_recovery.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "client/uninstall/keep_folder.hpp"
#include "files/install_folder_check.hpp"
#include "files/merge_move.hpp"
#include "files/remove_force.hpp"
#include "launcher/log/error_log.hpp"
#include "launcher/settings/config_file.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"
#include "platform/path_text.hpp"

namespace pallund::client {
namespace {

namespace fs = std::filesystem;
using log::log_error;

// The keep folders in the app cache folder, oldest first; none when there is no such folder.
std::vector<fs::path> keep_folders(const shell::AppHandle& app) {
  std::vector<fs::path> found;
  auto cache = app.app_cache_dir();
  if (!cache) return found;
  auto entries = platform::list_folder(*cache);
  if (!entries) return found;
  for (const auto& entry : *entries) {
    if (entry.kind == platform::EntryKind::Folder && is_keep_folder_name(entry.name)) {
      found.push_back(*cache / platform::path_from_utf8(entry.name));
    }
  }
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  return found;
}

// Anything but a plain "not there" counts as data, so that nothing unseen is removed.
bool holds_kept_data(const fs::path& keep) {
  for (const auto& relative : kept_entries(keep)) {
    auto kind = platform::entry_kind(keep / relative);
    if (kind || !platform::is_not_found(kind.error())) return true;
  }
  return false;
}

struct Restored {
  std::string folders;  // the kept folders moved back, comma-separated
  std::size_t kept_existing = 0;
};

Result<Restored> restore_into(const fs::path& keep, const fs::path& install) {
  if (auto absolute = files::check_absolute_install_folder(install.string()); !absolute) {
    return fail(std::move(absolute).error());
  }
  Restored restored;
  for (const auto& relative : kept_entries(keep)) {
    auto merged = files::merge_move(keep, install, relative);
    if (!merged) return fail(std::move(merged).error());
    if (merged->moved > 0) {
      // Appended piece by piece: GCC 12 misreads a "" or "," + string temporary (-Wrestrict).
      if (!restored.folders.empty()) restored.folders += ',';
      restored.folders += relative.string();
    }
    restored.kept_existing += merged->kept_existing;
  }
  return restored;
}

}  // namespace

Status restore_kept_user_data(const shell::AppHandle& app, std::string_view who,
                              const Result<fs::path>& fallback_install) {
  Status outcome;
  for (const fs::path& keep : keep_folders(app)) {
    // Without a marker the keep folder was left before anything was moved into it (or by a
    // launcher that wrote none): the stored install folder is then the best guess.
    const auto marked = read_keep_marker(keep);
    if (!holds_kept_data(keep)) {
      (void)files::remove_dir_force(keep);
      continue;
    }
    const std::string prefix = std::string(who) + " ";
    if (!marked && !fallback_install) {
      log_error(app, prefix + "restore kept user data error keep=" + keep.string() +
                         " error=" + fallback_install.error());
      continue;
    }
    const fs::path install = marked ? *marked : *fallback_install;
    auto restored = restore_into(keep, install);
    if (!restored) {
      log_error(app, prefix + "restore kept user data error keep=" + keep.string() +
                         " path=" + install.string() + " error=" + restored.error());
      if (fallback_install &&
          platform::same_path_text(install.string(), fallback_install->string())) {
        outcome = fail(std::move(restored).error());
      }
      continue;
    }
    (void)files::remove_dir_force(keep);
    log_error(app, prefix + "restored kept user data keep=" + keep.string() +
                       " path=" + install.string() + " folders=" + restored->folders +
                       " kept_existing=" + std::to_string(restored->kept_existing));
  }
  return outcome;
}

void restore_kept_user_data_at_start(const shell::AppHandle& app) {
  if (keep_folders(app).empty()) return;
  bool busy = false;
  auto lock = lock_keep_folders(app, platform::LockWait::Never, &busy);
  if (!lock) {
    // Busy: another launcher is uninstalling right now; what it left is restored next time.
    if (!busy) log_error(app, "setup_app restore kept user data lock error error=" + lock.error());
    return;
  }
  auto stored = settings::read_install_path(app, settings::MissingSettings::UseDefault);
  const Result<fs::path> install = stored ? Result<fs::path>(platform::path_from_utf8(*stored))
                                          : Result<fs::path>(fail(std::move(stored).error()));
  (void)restore_kept_user_data(app, "setup_app", install);
}

}  // namespace pallund::client
