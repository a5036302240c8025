#include "platform/disk_space.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {

Result<std::uint64_t, std::error_code> free_space(const std::filesystem::path& folder) {
  auto native = windows::win32_path(folder);
  if (!native) return fail(native.error());
  const DWORD attributes = GetFileAttributesW(native->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // As GetDiskFreeSpaceExW reports a missing folder.
    if (GetLastError() == ERROR_FILE_NOT_FOUND)
      return fail(windows::win32_error(ERROR_PATH_NOT_FOUND));
    return fail(windows::last_error());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return fail(windows::win32_error(ERROR_DIRECTORY));
  }
  // A share's name needs its closing backslash; any other folder takes one too.
  std::wstring directory = *native;
  if (directory.back() != L'\\' && directory.back() != L'/') directory += L'\\';
  ULARGE_INTEGER available{};  // what this user's quota leaves, not the whole free space
  if (!GetDiskFreeSpaceExW(directory.c_str(), &available, nullptr, nullptr)) {
    return fail(windows::last_error());
  }
  return static_cast<std::uint64_t>(available.QuadPart);
}

Result<std::uint64_t, std::error_code> allocation_unit(const std::filesystem::path& folder) {
  auto native = windows::win32_path(folder);
  if (!native) return fail(native.error());
  const DWORD attributes = GetFileAttributesW(native->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return fail(windows::last_error());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return fail(windows::win32_error(ERROR_DIRECTORY));
  }
  std::wstring directory = *native;
  if (directory.back() != L'\\' && directory.back() != L'/') directory += L'\\';
  // The volume's root, as GetDiskFreeSpaceW wants it; a share keeps its own name.
  wchar_t root[MAX_PATH + 1] = {};
  if (!GetVolumePathNameW(directory.c_str(), root, MAX_PATH + 1))
    return fail(windows::last_error());
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceW(root, &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                         &clusters)) {
    return fail(windows::last_error());
  }
  const std::uint64_t unit = std::uint64_t{sectors_per_cluster} * bytes_per_sector;
  return unit != 0 ? unit : 1;
}

}  // namespace pallund::platform
