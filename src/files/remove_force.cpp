#include "files/remove_force.hpp"

#include <system_error>

#include "files/folders.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::files {
namespace {

namespace fs = std::filesystem;
using platform::EntryKind;
using platform::io_error_text;

std::string not_removed_text(const fs::path& folder, const std::error_code& error) {
  return "Nem sikerült törölni: " + platform::path_to_utf8(folder) + " (" + io_error_text(error) +
         ").";
}

}  // namespace

void clear_readonly(const fs::path& path) {
  if (!platform::is_read_only(path)) return;
  (void)platform::make_writable(path);
}

Status remove_dir_force(const fs::path& folder) {
  // A folder that is there but cannot be seen is not "already gone".
  auto exists = entry_exists(folder);
  if (!exists) return fail(not_removed_text(folder, exists.error()));
  if (!*exists) return {};
  if (auto kind = platform::entry_kind(folder); kind && *kind == EntryKind::Link) {
    // Never walk into what a link points at; only the link goes.
    if (auto removed = platform::remove_name(folder); !removed) {
      return fail(not_removed_text(folder, removed.error()));
    }
    return {};
  }
  // On this system removing an entry needs write permission on its folder, so the folder's own
  // read-only bit goes before its entries are removed, not after.
  clear_readonly(folder);
  auto entries = platform::list_folder(folder);
  if (!entries) return fail(io_error_text(entries.error()));
  for (const auto& entry : *entries) {
    const fs::path path = folder / platform::path_from_utf8(entry.name);
    if (entry.kind == EntryKind::Folder) {
      if (auto removed = remove_dir_force(path); !removed) return removed;
    } else if (entry.kind == EntryKind::File) {
      clear_readonly(path);
    }
  }
  if (auto removed = platform::remove_tree(folder); !removed) {
    return fail(not_removed_text(folder, removed.error()));
  }
  return {};
}

}  // namespace pallund::files
