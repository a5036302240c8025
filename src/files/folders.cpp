/*
 * Thin wrappers that read entry metadata and create folder trees through the platform layer. The
 * "_or_text" and Status forms turn error codes into the I/O error text.
 */
#include "files/folders.hpp"

#include "platform/entries.hpp"
#include "platform/os_error.hpp"

namespace pallund::files {

bool has_metadata(const std::filesystem::path& path) {
  return platform::has_metadata(path);
}

Result<bool, std::error_code> entry_exists(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Checked before the error, because a missing path sets the error too; only "not found" becomes
  // false rather than failure.
  if (status.type() == std::filesystem::file_type::not_found) return false;
  if (error) return fail(error);
  return true;
}

Result<bool> entry_exists_or_text(const std::filesystem::path& path) {
  auto exists = entry_exists(path);
  if (!exists) return fail(platform::io_error_text(exists.error()));
  return *exists;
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
