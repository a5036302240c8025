#pragma once
// The keep folder of an uninstall that keeps the user's data: where it lives, which install folder
// it belongs to, and the lock that tells a running uninstall's keep folder from one left behind.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "platform/file_lock.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {

// The user's own data, kept when the user asks to keep it; in this order kept and restored.
inline const std::array<std::filesystem::path, 5> kPreservedUserPaths{
    std::filesystem::path("MTA") / "logs", std::filesystem::path("MTA") / "config",
    std::filesystem::path("mods") / "deathmatch" / "resources",
    std::filesystem::path("mods") / "deathmatch" / "priv", std::filesystem::path("screenshots")};

// What stands for the kept folders below `root`, in their order: each kept folder's path, or the
// link on the way to it when one of the folders above it is a link. A link is kept and restored
// as itself, never entered, so what it points at is never moved or changed.
std::vector<std::filesystem::path> kept_entries(const std::filesystem::path& root);

// "pallund_uninstall_keep_" and the current time in whole milliseconds since 1970 (0 before it).
std::string keep_folder_name();

// Whether a name of the app cache folder is one that keep_folder_name gives.
bool is_keep_folder_name(std::string_view name);

// Records, inside the keep folder, the install folder its data comes from. Written and flushed to
// the disk before anything is moved in, so a keep folder holding data always names its origin.
Status write_keep_marker(const std::filesystem::path& keep, const std::filesystem::path& install);

// The install folder the keep folder's marker names; none when it has no (complete) marker.
std::optional<std::filesystem::path> read_keep_marker(const std::filesystem::path& keep);

// Held by every uninstall for its whole run, and by the start-up while it restores: keep folders
// are only restored while no uninstall of any launcher process is using one. Fails with the
// resolver's or the I/O error text; with LockWait::Never a lock held elsewhere fails at once and
// sets `*busy`.
Result<platform::FileLock, std::string> lock_keep_folders(const shell::AppHandle& app,
                                                          platform::LockWait wait,
                                                          bool* busy = nullptr);

}  // namespace pallund::client
