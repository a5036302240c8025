/*
 * Keep folders are named after the time they were made and are recognised by that name shape
 * alone. A marker file inside each records the install folder its data came from. A lock file in
 * the app data folder tells a running uninstall from leftovers.
 */
#include "client/uninstall/keep_folder.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "files/folders.hpp"
#include "platform/file_io.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeepPrefix = "pallund_uninstall_keep_";
// Neither name can be one of the kept folders, which all lie below "MTA", "mods" or "screenshots".
constexpr const char* kMarkerName = "install_folder.txt";
constexpr const char* kLockName = "uninstall.lock";
// The marker holds one path, at most 32,767 UTF-16 units of it.
constexpr std::size_t kMaxMarkerBytes = std::size_t{128} << 10;

}  // namespace

std::vector<fs::path> kept_entries(const fs::path& root) {
  std::vector<fs::path> entries;
  for (const auto& relative : kPreservedUserPaths) {
    fs::path entry;
    // Walks down the kept path one component at a time and stops at the first link, so the entry
    // becomes the link itself. An entry whose kind cannot be read counts as no link.
    for (const auto& part : relative) {
      entry /= part;
      if (auto kind = platform::entry_kind(root / entry);
          kind && *kind == platform::EntryKind::Link) {
        break;
      }
    }
    // One link may stand for several kept folders ("MTA" for its logs and its config).
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

std::string keep_folder_name() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return std::string(kKeepPrefix) + std::to_string(ms < 0 ? 0 : ms);
}

bool is_keep_folder_name(std::string_view name) {
  // At least one character must follow the prefix, and all of them must be digits: the bare prefix
  // or "pallund_uninstall_keep_12a" is refused.
  if (!name.starts_with(kKeepPrefix) || name.size() == kKeepPrefix.size()) return false;
  for (char c : name.substr(kKeepPrefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

Status write_keep_marker(const fs::path& keep, const fs::path& install) {
  // The marker holds only the install path as UTF-8; read_keep_marker turns it back with
  // path_from_utf8.
  if (auto written =
          platform::replace_file_atomically(keep / kMarkerName, platform::path_to_utf8(install));
      !written) {
    return fail(platform::io_error_text(written.error()));
  }
  return {};
}

std::optional<fs::path> read_keep_marker(const fs::path& keep) {
  auto text = platform::read_small_file(keep / kMarkerName, kMaxMarkerBytes);
  // A marker that is missing, cannot be read or is empty gives none, and restoring then falls back
  // to the stored install folder.
  if (!text || text->empty()) return std::nullopt;
  return platform::path_from_utf8(*text);
}

Result<platform::FileLock, std::string> lock_keep_folders(const shell::AppHandle& app,
                                                          platform::LockWait wait, bool* busy) {
  // Cleared first so that an earlier failure, such as an unresolvable data folder, never reads as
  // busy.
  if (busy != nullptr) *busy = false;
  auto data = app.app_data_dir();
  if (!data) return fail(std::move(data).error());
  if (auto created = files::create_folders(*data); !created) {
    return fail(std::move(created).error());
  }
  auto lock = platform::lock_file(*data / kLockName, wait);
  if (!lock) {
    // Only the lock attempt's own error sets `busy`, which lets the caller tell another launcher's
    // uninstall from a real failure.
    if (busy != nullptr) *busy = platform::is_lock_busy(lock.error());
    return fail(platform::io_error_text(lock.error()));
  }
  return std::move(lock).value();
}

}  // namespace pallund::client
