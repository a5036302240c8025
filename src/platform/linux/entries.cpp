#include "platform/entries.hpp"

namespace pallund::platform {

namespace fs = std::filesystem;

bool has_metadata(const fs::path& path) {
  std::error_code error;
  const auto status = fs::status(path, error);
  return !error && status.type() != fs::file_type::not_found;
}

bool is_folder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error) && !error;
}

bool same_entry(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

Result<void, std::error_code> create_folder_tree(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return fail(error);
  return {};
}

}  // namespace pallund::platform
