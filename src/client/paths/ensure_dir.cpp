/*
 * Creates a folder only when nothing is at its path. A status that cannot be read counts as
 * absent, so creation is tried and its error returned.
 */
#include "client/paths/ensure_dir.hpp"

#include <filesystem>

namespace pallund::client {

bool has_metadata(const std::string& path) {
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  return !error && status.type() != std::filesystem::file_type::not_found;
}

Result<void, std::error_code> ensure_dir(const std::string& path) {
  if (has_metadata(path)) return {};
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return fail(error);
  return {};
}

}  // namespace pallund::client
