#include "client/uninstall/uninstall_client.hpp"

#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "files/folder_overlap.hpp"
#include "files/folders.hpp"
#include "files/move_path.hpp"
#include "files/remove_force.hpp"
#include "launcher/log/error_log.hpp"
#include "launcher/settings/config_file.hpp"
#include "platform/os_error.hpp"
#include "platform/probe_file.hpp"

namespace pallund::client {
namespace {

namespace fs = std::filesystem;
using files::create_folders;
using files::has_metadata;
using files::move_path;
using files::remove_dir_force;
using log::log_error;
using platform::io_error_text;

constexpr const char* kProbeDeniedText =
    "Nincs jogosultság a mappa törléséhez (rendszergazdai jog szükséges).";
constexpr const char* kKeepInsideText =
    "A megőrzött adatok ideiglenes mappája a telepítési mappán belül lenne, ezért a törlés nem "
    "végezhető el.";

// The user's own data, kept when the user asks to keep it; in this order kept and restored.
const std::array<fs::path, 5> kPreservedUserPaths{
    fs::path("MTA") / "logs", fs::path("MTA") / "config",
    fs::path("mods") / "deathmatch" / "resources", fs::path("mods") / "deathmatch" / "priv",
    fs::path("screenshots")};

// The install folder from the settings, or the default while there are none; never writes.
Result<fs::path> install_folder(const shell::AppHandle& app) {
  auto stored = settings::read_install_path(app, settings::MissingSettings::UseDefault);
  if (!stored) return fail(std::move(stored).error());
  return fs::path(std::move(stored).value());
}

Status write_probe(const fs::path& folder) {
  auto probe = platform::write_and_discard_file(folder / ".__write_test", "test");
  if (probe) return {};
  if (probe.error().step == platform::ProbeStep::Create) return fail(kProbeDeniedText);
  return fail(io_error_text(probe.error().error));
}

std::string keep_folder_name() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return "pallund_uninstall_keep_" + std::to_string(ms < 0 ? 0 : ms);
}

// Moves each preserved folder that exists from one root to the other, in the fixed order.
Status move_preserved(const shell::AppHandle& app, const fs::path& from, const fs::path& to,
                      const char* words) {
  for (const auto& relative : kPreservedUserPaths) {
    const fs::path source = from / relative;
    const fs::path destination = to / relative;
    if (!has_metadata(source)) continue;
    if (auto moved = move_path(source, destination); !moved) {
      log_error(app, std::string(words) + " src=" + source.string() +
                         " dst=" + destination.string() + " error=" + moved.error());
      return moved;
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
  if (!created) {
    log_error(app, "uninstall_client create temp_root error path=" + keep.string() +
                       " error=" + created.error());
    return created;
  }
  if (auto kept = move_preserved(app, install, keep, "uninstall_client preserve error"); !kept) {
    return kept;
  }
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
  if (auto restored = move_preserved(app, keep, install, "uninstall_client restore error");
      !restored) {
    return restored;
  }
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
  if (!has_metadata(*install)) return {};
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
