#include "files/folder_copy.hpp"

#include "files/folders.hpp"
#include "platform/entries.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::files {
namespace {

namespace fs = std::filesystem;
using platform::EntryKind;
using platform::io_error_text;

// A destination below the top target that is a link would take the copy elsewhere, and one that is
// the source folder itself (a bind mount, say) would be emptied when the source is cleared.
Status check_destination(const fs::path& source, const fs::path& target, bool top) {
  auto kind = platform::entry_kind(target);
  if (!kind) return {};
  if (!top && *kind == EntryKind::Link) {
    return fail(io_error_text(platform::os_error(platform::OsCondition::LinkInTheWay)));
  }
  if (platform::same_entry(source, target)) {
    return fail(io_error_text(platform::os_error(platform::OsCondition::InvalidArgument)));
  }
  return {};
}

Status copy_tree(const fs::path& source, const fs::path& target, bool top) {
  // Only a source that is not there copies nothing; one that cannot be read fails the copy.
  auto exists = entry_exists_or_text(source);
  if (!exists) return fail(std::move(exists).error());
  if (!*exists) return {};
  if (auto checked = check_destination(source, target, top); !checked) return checked;
  if (auto created = create_folders(target); !created) return created;
  auto entries = platform::list_folder(source);
  if (!entries) return fail(io_error_text(entries.error()));
  for (const auto& entry : *entries) {
    const fs::path name = platform::path_from_utf8(entry.name);
    const fs::path from = source / name;
    const fs::path to = target / name;
    if (entry.kind == EntryKind::Link) continue;
    if (entry.kind == EntryKind::Folder) {
      if (auto copied = copy_tree(from, to, false); !copied) return copied;
      continue;
    }
    if (auto created = create_folders(to.parent_path()); !created) return created;
    if (auto copied = platform::copy_file_replacing(from, to); !copied) {
      return fail(io_error_text(copied.error()));
    }
  }
  return {};
}

}  // namespace

Status copy_dir_recursive(const fs::path& source, const fs::path& target) {
  return copy_tree(source, target, true);
}

}  // namespace pallund::files
