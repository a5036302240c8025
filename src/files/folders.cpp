#include "files/folders.hpp"

#include "platform/entries.hpp"
#include "platform/os_error.hpp"

namespace pallund::files {

bool has_metadata(const std::filesystem::path& path) {
  return platform::has_metadata(path);
}

Result<void, std::error_code> create_folder_tree(const std::filesystem::path& path) {
  return platform::create_folder_tree(path);
}

Status create_folders(const std::filesystem::path& path) {
  auto created = create_folder_tree(path);
  if (!created) return fail(platform::io_error_text(created.error()));
  return {};
}

}  // namespace pallund::files
