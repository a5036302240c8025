#include "platform/windows/entry_removal.hpp"

#include <atomic>
#include <string>
#include <vector>

#include "platform/windows/win32.hpp"

namespace pallund::platform::windows {
namespace {

namespace fs = std::filesystem;

// Not in every SDK's headers: FileDispositionInfoEx (Windows 10 1607) and the flag that removes a
// read-only entry without changing its attributes first (Windows 10 1809).
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
constexpr DWORD kDispositionIgnoreReadOnly = 0x10;

std::atomic<bool> extended_disposition{true};

bool unsupported(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_FUNCTION;
}

// Marks the open entry for deletion. Where the system can, the name goes at once (even while
// others hold the entry open), so that its folder can be removed right after.
Result<void, std::error_code> delete_by_handle(HANDLE handle, bool ignore_read_only) {
  if (extended_disposition.load(std::memory_order_relaxed)) {
    DWORD flags = kDispositionDelete | kDispositionPosixSemantics;
    if (ignore_read_only) flags |= kDispositionIgnoreReadOnly;
    if (SetFileInformationByHandle(handle, kDispositionInfoEx, &flags, sizeof flags)) return {};
    const DWORD error = GetLastError();
    if (!unsupported(error)) return fail(win32_error(error));
    extended_disposition.store(false, std::memory_order_relaxed);
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)) {
    return fail(last_error());
  }
  return {};
}

// The entry itself, open for deletion. Others may go on reading and writing it but not rename or
// delete it while the handle is open.
Result<Handle, std::error_code> open_for_deletion(const fs::path& path) {
  auto native = win32_path(path);
  if (!native) return fail(native.error());
  Handle handle(CreateFileW(native->c_str(), DELETE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return fail(last_error());
  return handle;
}

Result<void, std::error_code> remove_opened(const fs::path& path, bool ignore_read_only);

// The names in the folder that `held` has open, read through a second handle on that same folder
// (never its name again), with FILE_SHARE_DELETE beside the deletion handle.
Result<std::vector<std::wstring>, std::error_code> names_in(HANDLE held) {
  Handle listing(ReOpenFile(held, FILE_LIST_DIRECTORY | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!listing) return fail(last_error());
  std::vector<std::wstring> names;
  alignas(8) unsigned char buffer[64 * 1024];
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(listing.get(), kind, buffer, sizeof buffer)) {
      if (GetLastError() == ERROR_NO_MORE_FILES) return names;
      return fail(last_error());
    }
    kind = FileIdBothDirectoryInfo;
    for (std::size_t at = 0;;) {
      const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + at);
      std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") names.push_back(std::move(name));
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
}

Result<void, std::error_code> empty_folder(const fs::path& folder, HANDLE held) {
  auto names = names_in(held);
  if (!names) return fail(names.error());
  for (const auto& name : *names) {
    if (auto removed = remove_opened(folder / name, true); !removed) return removed;
  }
  return {};
}

// Removes what is at `path`: a link or a file by its handle, a folder (not a link) after its
// content, while its handle keeps it from being replaced.
Result<void, std::error_code> remove_opened(const fs::path& path, bool ignore_read_only) {
  auto handle = open_for_deletion(path);
  if (!handle) return fail(handle.error());
  auto info = entry_info(handle->get());
  if (!info) return fail(info.error());
  const bool folder = (info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder && !is_link(*info)) {
    if (auto emptied = empty_folder(path, handle->get()); !emptied) return emptied;
  }
  return delete_by_handle(handle->get(), ignore_read_only);
}

}  // namespace

Result<void, std::error_code> remove_single(const fs::path& path) {
  auto handle = open_for_deletion(path);
  if (!handle) return fail(handle.error());
  auto info = entry_info(handle->get());
  if (!info) return fail(info.error());
  if ((info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !is_link(*info)) {
    return fail(win32_error(ERROR_ACCESS_DENIED));
  }
  // As DeleteFileW: a read-only file stays.
  return delete_by_handle(handle->get(), false);
}

Result<void, std::error_code> remove_entry_tree(const fs::path& folder) {
  return remove_opened(folder, true);
}

}  // namespace pallund::platform::windows
