#pragma once
// One long command at a time per install folder, across every launcher process and every thread:
// a download, a verification, an uninstall and the move of an installation each hold the lock of
// the folders they work on for their whole run, and a second command on a busy folder fails at
// once, before it touches anything.
//
// The lock files live in the app data folder ("install_locks", one per folder, named after the
// folder's identity), never in or beside an install folder: an uninstall or a move removes the
// install folder, and a lock file removed while held would let the next command make a new one
// and go ahead. The app data folder lies under the home folder, which no uninstall or move may
// remove. The files are never deleted, for the same reason; the system's lock goes with its
// holder however that ends, so a killed launcher leaves nothing that blocks.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "platform/file_lock.hpp"
#include "shell/app_handle.hpp"

namespace pallund::folders {

inline constexpr const char* kInstallFolderBusyText =
    "A telepítési mappán már fut egy másik művelet (telepítés, ellenőrzés, törlés vagy "
    "áthelyezés). Várd meg, amíg befejeződik, majd próbáld újra.";

// Held locks; released when dropped.
using InstallLocks = std::vector<platform::FileLock>;

// Locks each of `folders` (names of one folder share one lock). A folder that another command
// holds fails with kInstallFolderBusyText; a lock that cannot be made fails with the resolver's
// or the I/O error text. After a failure nothing is held.
Result<InstallLocks> lock_install_folders(const shell::AppHandle& app,
                                          const std::vector<std::filesystem::path>& folders);

}  // namespace pallund::folders
