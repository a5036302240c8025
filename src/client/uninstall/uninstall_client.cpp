#include "client/uninstall/uninstall_client.hpp"

#include <filesystem>
#include <system_error>

#include "client/uninstall/keep_folder.hpp"
#include "client/uninstall/kept_data_recovery.hpp"
#include "files/folder_overlap.hpp"
#include "files/folders.hpp"
#include "files/install_folder_check.hpp"
#include "files/merge_move.hpp"
#include "files/move_path.hpp"
#include "files/remove_force.hpp"
#include "launcher/folders/install_lock.hpp"
#include "launcher/log/error_log.hpp"
#include "launcher/settings/config_file.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"
#include "platform/probe_file.hpp"

namespace pallund::client {
namespace {

namespace fs = std::filesystem;
using files::create_folders;
using files::move_path;
using files::remove_dir_force;
using log::log_error;
using platform::io_error_text;

constexpr const char* kProbeDeniedText =
    "Nincs jogosultság a mappa törléséhez (rendszergazdai jog szükséges).";
constexpr const char* kKeepInsideText =
    "A megőrzött adatok ideiglenes mappája a telepítési mappán belül lenne, ezért a törlés nem "
    "végezhető el.";

// The install folder from the settings, or the default while there are none; never writes.
Result<fs::path> install_folder(const shell::AppHandle& app) {
  auto stored = settings::read_install_path(app, settings::MissingSettings::UseDefault);
  if (!stored) return fail(std::move(stored).error());
  return platform::path_from_utf8(*stored);
}

// The folder is removed with everything in it: it must be a place of its own.
Status check_install_folder(const fs::path& install) {
  if (auto absolute = files::check_absolute_install_folder(install.string()); !absolute) {
    return absolute;
  }
  return files::check_removable_install_folder(install);
}

Status write_probe(const fs::path& folder) {
  auto probe = platform::write_and_discard_file(folder / ".__write_test", "test");
  if (probe) return {};
  if (probe.error().step == platform::ProbeStep::Create) return fail(kProbeDeniedText);
  return fail(io_error_text(probe.error().error));
}

// A link goes aside by a rename only: a copy would skip it, and its removal would lose it.
Status move_link(const fs::path& source, const fs::path& destination) {
  if (auto created = create_folders(destination.parent_path()); !created) return created;
  if (auto renamed = platform::rename_replacing(source, destination); !renamed) {
    return fail(io_error_text(renamed.error()));
  }
  return {};
}

Status keep_user_data(const shell::AppHandle& app, const fs::path& install, const fs::path& keep) {
  for (const auto& relative : kept_entries(install)) {
    const fs::path source = install / relative;
    const fs::path destination = keep / relative;
    Status moved;
    if (auto kind = platform::entry_kind(source); kind && *kind == platform::EntryKind::Link) {
      moved = move_link(source, destination);
    } else if (auto exists = files::entry_exists_or_text(source); !exists) {
      moved = fail(std::move(exists).error());
    } else if (*exists) {
      moved = move_path(source, destination);
    }
    if (!moved) {
      log_error(app, "uninstall_client preserve error src=" + source.string() +
                         " dst=" + destination.string() + " error=" + moved.error());
      return moved;
    }
  }
  return {};
}

// Into the install folder made anew; the same merge as the start-up's, so that a copy across
// volumes never leaves a cut-short file in place of the kept one.
Status restore_user_data(const shell::AppHandle& app, const fs::path& keep,
                         const fs::path& install) {
  for (const auto& relative : kept_entries(keep)) {
    if (auto merged = files::merge_move(keep, install, relative); !merged) {
      log_error(app, "uninstall_client restore error src=" + (keep / relative).string() +
                         " dst=" + (install / relative).string() + " error=" + merged.error());
      return fail(std::move(merged).error());
    }
  }
  return {};
}

Status uninstall_keeping_user_data(const shell::AppHandle& app, const fs::path& install) {
  auto cache = app.app_cache_dir();
  if (!cache) {
    log_error(app, "uninstall_client cache dir error error=" + cache.error());
    return fail(cache.error());
  }
  const fs::path keep = *cache / keep_folder_name();
  // A keep folder inside the install folder would be removed together with what it keeps.
  Status created =
      files::lies_within(keep, install) ? Status(fail(kKeepInsideText)) : create_folders(keep);
  if (created) created = write_keep_marker(keep, install);
  if (!created) {
    log_error(app, "uninstall_client create temp_root error path=" + keep.string() +
                       " error=" + created.error());
    return created;
  }
  if (auto kept = keep_user_data(app, install, keep); !kept) return kept;
  if (auto removed = remove_dir_force(install); !removed) {
    log_error(app, "uninstall_client remove install path error path=" + install.string() +
                       " error=" + removed.error());
    return removed;
  }
  if (auto recreated = create_folders(install); !recreated) {
    log_error(app, "uninstall_client recreate install path error path=" + install.string() +
                       " error=" + recreated.error());
    return recreated;
  }
  if (auto restored = restore_user_data(app, keep, install); !restored) return restored;
  (void)remove_dir_force(keep);
  return {};
}

}  // namespace

Status uninstall_client(const shell::AppHandle& app, bool delete_user_data) {
  auto install = install_folder(app);
  if (!install) {
    log_error(app, "uninstall_client read config error error=" + install.error());
    return fail(std::move(install).error());
  }
  if (auto checked = check_install_folder(*install); !checked) {
    log_error(app, "uninstall_client check install path error path=" + install->string() +
                       " error=" + checked.error());
    return checked;
  }
  // Held to the end: no download, verification or move works on this folder meanwhile.
  auto install_locks = folders::lock_install_folders(app, {*install});
  if (!install_locks) {
    log_error(app, "uninstall_client lock install path error path=" + install->string() +
                       " error=" + install_locks.error());
    return fail(std::move(install_locks).error());
  }
  // Held to the end: no other launcher restores this run's keep folder, and data an earlier,
  // interrupted run kept aside goes back before anything else happens.
  auto lock = lock_keep_folders(app, platform::LockWait::UntilFree);
  if (!lock) log_error(app, "uninstall_client lock error error=" + lock.error());
  if (auto restored = restore_kept_user_data(app, "uninstall_client", *install); !restored) {
    return restored;
  }

  // Only an install folder that is not there is nothing to do; one that cannot be seen goes on to
  // the probe, which then refuses it.
  if (auto exists = files::entry_exists(*install); exists && !*exists) return {};
  if (auto probed = write_probe(*install); !probed) {
    log_error(app, "uninstall_client can_write_dir error path=" + install->string() +
                       " error=" + probed.error());
    return probed;
  }
  if (delete_user_data) {
    if (auto removed = remove_dir_force(*install); !removed) {
      log_error(app, "uninstall_client delete full install error path=" + install->string() +
                         " error=" + removed.error());
      return removed;
    }
    return {};
  }
  return uninstall_keeping_user_data(app, *install);
}

}  // namespace pallund::client
