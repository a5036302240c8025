/*
 * Both file system calls use the std::error_code overloads, so a failure comes back as a value
 * instead of a thrown filesystem_error.
 */
#include "launcher/settings/folder_steps.hpp"

#include <system_error>

#include "platform/os_error.hpp"

namespace pallund::settings {

bool metadata_readable(const std::filesystem::path& path) {
  std::error_code error;
  (void)std::filesystem::status(path, error);
  return !error;
}

Status create_folders(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return fail(platform::io_error_text(error));
  return {};
}

}  // namespace pallund::settings
