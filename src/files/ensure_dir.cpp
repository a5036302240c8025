#include "files/ensure_dir.hpp"

#include "files/folders.hpp"

namespace pallund::files {

Result<void, std::error_code> ensure_dir(const std::string& path) {
  if (has_metadata(path)) return {};
  return create_folder_tree(path);
}

}  // namespace pallund::files
