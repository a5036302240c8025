#include "files/move_path.hpp"

#include <system_error>

#include "files/folder_copy.hpp"
#include "files/folders.hpp"
#include "files/remove_force.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"

namespace pallund::files {

namespace fs = std::filesystem;
using platform::io_error_text;

Status move_path(const fs::path& source, const fs::path& destination) {
  auto exists = entry_exists_or_text(source);
  if (!exists) return fail(std::move(exists).error());
  if (!*exists) return {};
  if (destination.has_parent_path()) {
    if (auto created = create_folders(destination.parent_path()); !created) {
      return created;
    }
  }
  if (platform::rename_replacing(source, destination)) return {};
  // Across volumes, or onto an existing folder: the rename's own error does not matter.
  if (auto copied = copy_dir_recursive(source, destination); !copied) return copied;
  // The copy must be on the disk before its only other copy goes.
  if (auto flushed = platform::flush_file_system(destination); !flushed) {
    return fail(io_error_text(flushed.error()));
  }
  return remove_dir_force(source);
}

}  // namespace pallund::files
