/*
 * Converts UTF-8 text to a path, returns success when anything readable is already there, and
 * otherwise creates the folder with its parents.
 */
#include "files/ensure_dir.hpp"

#include "files/folders.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::files {

Result<void, std::error_code> ensure_dir(const std::string& path) {
  const std::filesystem::path folder = platform::path_from_utf8(path);
  if (has_metadata(folder)) return {};
  return create_folder_tree(folder);
}

}  // namespace pallund::files
