#include "files/move_path.hpp"

#include <system_error>

#include "files/folder_copy.hpp"
#include "files/folders.hpp"
#include "files/remove_force.hpp"
#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"

namespace pallund::files {

namespace fs = std::filesystem;

Status move_path(const fs::path& source, const fs::path& destination) {
  if (!has_metadata(source)) return {};
  if (destination.has_parent_path()) {
    if (auto created = create_folders(destination.parent_path()); !created) {
      return created;
    }
  }
  if (platform::rename_replacing(source, destination)) return {};
  // Across volumes, or onto an existing folder: the rename's own error does not matter.
  if (auto copied = copy_dir_recursive(source, destination); !copied) return copied;
  return remove_dir_force(source);
}

}  // namespace pallund::files
