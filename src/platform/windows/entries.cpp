/*
 * Answers questions about entries on Windows through handles from open_entry(path, true), reading
 * each entry's attributes, size and identity from GetFileInformationByHandle. Two paths name the
 * same entry when the volume serial number and both halves of the file index match.
 * create_folder_tree builds missing parents recursively and uses is_folder to tell an existing
 * folder from a file of the same name.
 */
#include "platform/entries.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;
using windows::last_error;
using windows::open_entry;
using windows::win32_error;

Result<BY_HANDLE_FILE_INFORMATION, std::error_code> followed_info(const fs::path& path) {
  auto handle = open_entry(path, true);
  if (!handle) return fail(handle.error());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle->get(), &info)) return fail(last_error());
  return info;
}

// CreateDirectoryW reports this code for an existing entry of any kind, so callers still check
// that it is a folder.
bool is_folder_error(const std::error_code& error) {
  return error.value() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool has_metadata(const fs::path& path) {
  return static_cast<bool>(open_entry(path, true));
}

// Gives nullopt only when the entry cannot be opened; a folder, or information that cannot be
// read, gives 0.
std::optional<std::uint64_t> metadata_size(const fs::path& path) {
  auto handle = open_entry(path, true);
  if (!handle) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  // Opened is enough for "there is metadata"; a size that cannot be read only sorts it last.
  if (!GetFileInformationByHandle(handle->get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return 0;
  }
  // The high and low halves join into one number; high 1 with low 5 gives 4294967301.
  return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

bool is_folder(const fs::path& path) {
  auto info = followed_info(path);
  return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Gives false when either entry cannot be opened or read.
bool same_entry(const fs::path& a, const fs::path& b) {
  auto first = followed_info(a);
  auto second = followed_info(b);
  return first && second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
         first->nFileIndexHigh == second->nFileIndexHigh &&
         first->nFileIndexLow == second->nFileIndexLow;
}

Result<void, std::error_code> create_folder_tree(const fs::path& path) {
  if (path.empty()) return fail(win32_error(ERROR_PATH_NOT_FOUND));
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  if (CreateDirectoryW(native->c_str(), nullptr)) return {};
  const auto error = last_error();
  if (is_folder_error(error)) {
    if (is_folder(path)) return {};
    return fail(error);
  }
  if (error.value() != ERROR_PATH_NOT_FOUND) return fail(error);
  // A missing parent: make it first (a path that is its own parent is a root that is missing).
  const fs::path parent = path.parent_path();
  // For "C:\a\b" with "C:\a" missing, the recursion makes "C:\a" and then retries "C:\a\b"; a root
  // such as "C:\" is its own parent, so it stops there.
  if (parent.empty() || parent == path) return fail(error);
  if (auto made = create_folder_tree(parent); !made) return made;
  if (CreateDirectoryW(native->c_str(), nullptr)) return {};
  const auto again = last_error();
  // Another creator may have made the folder between the two calls, and that still counts as
  // success.
  if (is_folder_error(again) && is_folder(path)) return {};
  return fail(again);
}

}  // namespace pallund::platform
