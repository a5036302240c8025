#include "launcher/folders/install_lock.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "files/folders.hpp"
#include "platform/folder_identity.hpp"
#include "platform/os_error.hpp"

namespace pallund::folders {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLockFolder = "install_locks";

// A short, fixed-length file name for an identity of any length (FNV-1a, 64 bits). Two folders
// that met on one name would only wait for each other.
std::string lock_name(std::string_view identity) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : identity) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  constexpr const char* kDigits = "0123456789abcdef";
  std::string name(16, '0');
  for (std::size_t i = 0; i < 16; ++i) name[15 - i] = kDigits[(hash >> (4 * i)) & 0xf];
  return name + ".lock";
}

}  // namespace

Result<InstallLocks> lock_install_folders(const shell::AppHandle& app,
                                          const std::vector<fs::path>& folders) {
  auto data = app.app_data_dir();
  if (!data) return fail(std::move(data).error());
  const fs::path lock_folder = *data / kLockFolder;
  if (auto created = files::create_folders(lock_folder); !created) {
    return fail(std::move(created).error());
  }
  std::vector<std::string> names;
  for (const auto& folder : folders) {
    std::string name = lock_name(platform::folder_identity(folder));
    // A second lock of one folder in one command would find the folder busy with itself.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  InstallLocks held;
  for (const auto& name : names) {
    auto lock = platform::lock_file(lock_folder / name, platform::LockWait::Never);
    if (!lock) {
      if (platform::is_lock_busy(lock.error())) return fail(kInstallFolderBusyText);
      return fail(platform::io_error_text(lock.error()));
    }
    held.push_back(std::move(lock).value());
  }
  return held;
}

}  // namespace pallund::folders
