/*
 * Entry queries through std::filesystem and stat, all following links; the boolean ones turn any
 * error into false.
 */
#include "platform/entries.hpp"

#include <sys/stat.h>

namespace pallund::platform {

namespace fs = std::filesystem;

bool has_metadata(const fs::path& path) {
  std::error_code error;
  const auto status = fs::status(path, error);
  // A permission error also sets `error`, so it gives false as well.
  return !error && status.type() != fs::file_type::not_found;
}

std::optional<std::uint64_t> metadata_size(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // stat follows links, so a link to a regular file reports its target's size.
  return S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

bool is_folder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error) && !error;
}

bool same_entry(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // The paths are compared by device and inode; an error on either path gives false.
  return fs::equivalent(a, b, error) && !error;
}

Result<void, std::error_code> create_folder_tree(const fs::path& path) {
  std::error_code error;
  // create_directories does not treat folders that already exist as an error.
  fs::create_directories(path, error);
  if (error) return fail(error);
  return {};
}

}  // namespace pallund::platform
