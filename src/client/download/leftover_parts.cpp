/*
 * Walks the install folder's tree depth-first with an explicit stack, removing each plain file
 * whose name is_part_name accepts; a removal that fails is ignored.
 */
#include "client/download/leftover_parts.hpp"

#include <filesystem>
#include <vector>

#include "client/part_files.hpp"
#include "platform/file_tree.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {

void remove_leftover_parts(const std::string& target_dir) {
  std::vector<std::filesystem::path> pending{platform::path_from_utf8(target_dir)};
  while (!pending.empty()) {
    const std::filesystem::path folder = std::move(pending.back());
    pending.pop_back();
    auto entries = platform::list_folder(folder);
    if (!entries) continue;
    for (const auto& entry : *entries) {
      const auto path = folder / platform::path_from_utf8(entry.name);
      // Only Folder entries are descended into; entries of any other kind but File are left alone.
      if (entry.kind == platform::EntryKind::Folder) {
        pending.push_back(path);
      } else if (entry.kind == platform::EntryKind::File && is_part_name(entry.name)) {
        (void)platform::remove_name(path);
      }
    }
  }
}

}  // namespace pallund::client
