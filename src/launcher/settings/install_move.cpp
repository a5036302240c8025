/*
 * Moves an installation's content to a new folder in two separate calls. copy_installation checks
 * the old folder, refuses overlapping folders, creates the new folder, copies, verifies and
 * flushes, and only then answers true. remove_old_installation runs later, empties the old folder
 * and deletes it. refuse_overlap and clear_folder serve those two calls, and every failure is
 * returned as a display text, with OS errors turned into text by io_error_text.
 */
#include "launcher/settings/install_move.hpp"

#include <filesystem>

#include "common/text.hpp"
#include "files/copy_check.hpp"
#include "files/folder_copy.hpp"
#include "files/folder_overlap.hpp"
#include "files/folders.hpp"
#include "files/install_folder_check.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::settings {
namespace {

namespace fs = std::filesystem;
using files::copy_dir_recursive;
using files::create_folders;
using files::has_metadata;
using files::lies_within;
using files::step_towards;
using platform::EntryKind;
using platform::io_error_text;

// The copy walks the whole old tree and the clearing empties it, so the new folder must not be
// reachable from inside the old one, nor be where an entry of the old folder would be copied onto
// it.
Status refuse_overlap(const fs::path& old_dir, const fs::path& new_dir) {
  // This is checked first: a new folder that is the old one or lies inside it would be walked and
  // filled by the copy itself.
  if (lies_within(new_dir, old_dir)) return fail(kMoveIntoItselfText);
  // When the old folder is not inside the new one, the two are apart and nothing more needs
  // checking.
  if (!lies_within(old_dir, new_dir)) return {};
  // The old entries are compared with *step, the name that leads from the new folder toward the
  // old one. With new /a and old /a/b, an old entry named b would be copied onto /a/b, the old
  // folder itself.
  const auto step = step_towards(old_dir, new_dir);
  // Without such a step, the move is refused with the same text as a move into itself.
  if (!step) return fail(kMoveIntoItselfText);
  auto entries = platform::list_folder(old_dir);
  if (!entries) return fail(io_error_text(entries.error()));
  for (const auto& entry : *entries) {
    // Folded, since the file system may not tell letter cases apart.
    if (text::ascii_lower(entry.name) == text::ascii_lower(*step)) return fail(kMoveOverItselfText);
  }
  return {};
}

// Empties the folder but keeps it. Folders go through remove_tree and other entries through
// remove_name. The first failure ends the loop, and the entries removed before it stay removed.
Status clear_folder(const fs::path& folder) {
  auto entries = platform::list_folder(folder);
  if (!entries) return fail(io_error_text(entries.error()));
  for (const auto& entry : *entries) {
    // Entry names come back as UTF-8 text and are turned into a native path again before joining.
    const fs::path path = folder / platform::path_from_utf8(entry.name);
    auto removed =
        entry.kind == EntryKind::Folder ? platform::remove_tree(path) : platform::remove_name(path);
    if (!removed) return fail(io_error_text(removed.error()));
  }
  return {};
}

}  // namespace

Result<bool> copy_installation(const std::string& old_path, const std::string& new_path) {
  const fs::path old_dir = platform::path_from_utf8(old_path);
  const fs::path new_dir = platform::path_from_utf8(new_path);
  if (auto absolute = files::check_absolute_install_folder(old_path); !absolute) {
    return fail(std::move(absolute).error());
  }
  // Only a folder whose existence could not be determined fails here; a missing one is a separate,
  // accepted case.
  auto exists = files::entry_exists_or_text(old_dir);
  if (!exists) return fail(std::move(exists).error());
  // The new folder is still created, and false tells save_install_path that there is no old tree
  // to remove afterwards.
  if (!*exists) {
    if (auto created = create_folders(new_dir); !created) return fail(std::move(created).error());
    return false;
  }
  // The old folder is removed once the copy is in place.
  if (auto removable = files::check_removable_install_folder(old_dir); !removable) {
    return fail(std::move(removable).error());
  }
  // This runs before create_folders, so a refused move leaves no new folder behind.
  if (auto refused = refuse_overlap(old_dir, new_dir); !refused) {
    return fail(std::move(refused).error());
  }
  if (auto created = create_folders(new_dir); !created) return fail(std::move(created).error());
  if (auto copied = copy_dir_recursive(old_dir, new_dir); !copied) {
    return fail(std::move(copied).error());
  }
  // The tree is compared after the copy, so a partial copy fails here, before the settings are
  // rewritten to name it.
  if (auto complete = files::check_copy_complete(old_dir, new_dir); !complete) {
    return fail(std::move(complete).error());
  }
  // The copy reaches the disk before true lets the caller point the settings at it.
  if (auto flushed = platform::flush_file_system(new_dir); !flushed) {
    return fail(io_error_text(flushed.error()));
  }
  return true;
}

Status remove_old_installation(const std::string& old_path) {
  const fs::path old_dir = platform::path_from_utf8(old_path);
  // Clearing is skipped when the folder's metadata cannot be read; entry_kind then decides whether
  // it counts as missing.
  if (has_metadata(old_dir)) {
    if (auto cleared = clear_folder(old_dir); !cleared) return cleared;
  }
  // A missing old folder is reported as a not-found OS error instead of as success.
  if (!platform::entry_kind(old_dir)) {
    return fail(io_error_text(platform::os_error(platform::OsCondition::NotFound)));
  }
  if (auto removed = platform::remove_tree(old_dir); !removed) {
    return fail(io_error_text(removed.error()));
  }
  return {};
}

}  // namespace pallund::settings
