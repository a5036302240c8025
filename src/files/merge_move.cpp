/*
 * Moves the entry at a relative path from one root to another, merging folders. merge_entry
 * decides for each entry: move it with move_over when the target lacks it, recurse when both are
 * folders, fail on a folder-against-file clash, and otherwise keep the target's file. Moves and
 * kept files are counted in MergeCount. make_way must create the target's parent folders first,
 * refusing links and files on the way.
 */
#include "files/merge_move.hpp"

#include <optional>
#include <system_error>

#include "files/folders.hpp"
#include "files/remove_force.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::files {
namespace {

namespace fs = std::filesystem;
using platform::EntryKind;
using platform::io_error_text;

std::string code_text(platform::OsCondition condition) {
  return io_error_text(platform::os_error(condition));
}

bool is_missing(const std::error_code& error) {
  return platform::is_not_found(error);
}

// The kind of the entry, or none when nothing is there.
Result<std::optional<EntryKind>> kind_at(const fs::path& path) {
  auto kind = platform::entry_kind(path);
  if (kind) return std::optional<EntryKind>(*kind);
  if (is_missing(kind.error())) return std::optional<EntryKind>();
  return fail(io_error_text(kind.error()));
}

// A complete file at `target` or none: a kill during the copy leaves only the temporary file.
Status copy_into_place(const fs::path& source, const fs::path& target) {
  fs::path temporary = target;
  // The suffix is added to the whole file name, giving "name.ext.pallund-part" beside the target.
  temporary += ".pallund-part";
  auto done = platform::copy_file_replacing(source, temporary);
  // The file is flushed before the rename, so the name only ever appears with the complete
  // contents.
  if (done) done = platform::flush_file(temporary);
  if (done) done = platform::rename_replacing(temporary, target);
  if (!done) {
    (void)platform::remove_name(temporary);
    return fail(io_error_text(done.error()));
  }
  return {};
}

Status merge_entry(const fs::path& source, const fs::path& target, MergeCount& count);

Status merge_children(const fs::path& source, const fs::path& target, MergeCount& count) {
  auto entries = platform::list_folder(source);
  if (!entries) return fail(io_error_text(entries.error()));
  for (const auto& entry : *entries) {
    const fs::path name = platform::path_from_utf8(entry.name);
    if (auto merged = merge_entry(source / name, target / name, count); !merged) {
      return merged;
    }
  }
  return {};
}

// The target lacks the entry: a rename, or a copy where the rename cannot be done.
Status move_over(const fs::path& source, EntryKind kind, const fs::path& target,
                 MergeCount& count) {
  // A rename is tried first for every kind, and moves a whole folder at once.
  if (platform::rename_replacing(source, target)) {
    ++count.moved;
    return {};
  }
  // A link that cannot be renamed is left in the source and not counted.
  if (kind == EntryKind::Link) return {};
  if (kind == EntryKind::File) {
    // The source file is removed only after a full copy is in place.
    if (auto copied = copy_into_place(source, target); !copied) return copied;
    ++count.moved;
    if (auto removed = platform::remove_name(source); !removed) {
      return fail(io_error_text(removed.error()));
    }
    return {};
  }
  // A folder that cannot be renamed is rebuilt: the target is created, the children are merged one
  // by one, and the emptied source is then removed.
  if (auto made = create_folders(target); !made) return made;
  if (auto merged = merge_children(source, target, count); !merged) return merged;
  return remove_dir_force(source);
}

Status merge_entry(const fs::path& source, const fs::path& target, MergeCount& count) {
  auto from = kind_at(source);
  if (!from) return fail(std::move(from).error());
  // A source entry that has vanished is skipped without error.
  if (!*from) return {};
  auto to = kind_at(target);
  if (!to) return fail(std::move(to).error());
  if (!*to) return move_over(source, **from, target, count);
  const bool source_folder = **from == EntryKind::Folder;
  const bool target_folder = **to == EntryKind::Folder;
  if (source_folder && target_folder) return merge_children(source, target, count);
  // A folder meeting a non-folder, in either direction, fails as already existing.
  if (source_folder || target_folder) return fail(code_text(platform::OsCondition::AlreadyExists));
  // Both entries are non-folders: the target's entry wins and the source's is left where it is.
  ++count.kept_existing;
  return {};
}

// The folders from `root` down to the parent of `relative`, never through a link or a file.
Status make_way(const fs::path& root, const fs::path& relative) {
  if (auto made = create_folders(root); !made) return made;
  fs::path at = root;
  // For "mods/a/b.jar" this creates root/mods and then root/mods/a, one level at a time.
  for (const auto& part : relative.parent_path()) {
    at /= part;
    auto kind = kind_at(at);
    if (!kind) return fail(std::move(kind).error());
    if (!*kind) {
      std::error_code error;
      fs::create_directory(at, error);
      if (error) return fail(io_error_text(error));
    } else if (**kind == EntryKind::Link) {
      return fail(code_text(platform::OsCondition::LinkInTheWay));
    } else if (**kind == EntryKind::File) {
      return fail(code_text(platform::OsCondition::NotAFolder));
    }
  }
  return {};
}

}  // namespace

// A missing source returns zero counts without creating anything under the target root.
Result<MergeCount> merge_move(const fs::path& source_root, const fs::path& target_root,
                              const fs::path& relative) {
  MergeCount count;
  auto from = kind_at(source_root / relative);
  if (!from) return fail(std::move(from).error());
  if (!*from) return count;
  if (auto ready = make_way(target_root, relative); !ready) return fail(std::move(ready).error());
  if (auto merged = merge_entry(source_root / relative, target_root / relative, count); !merged) {
    return fail(std::move(merged).error());
  }
  return count;
}

}  // namespace pallund::files
