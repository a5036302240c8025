#include "platform/file_tree.hpp"

#include "platform/entries.hpp"
#include "platform/windows/entry_removal.hpp"
#include "platform/windows/folder_listing.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;
using windows::entry_info;
using windows::last_error;
using windows::open_entry;
using windows::win32_error;
using windows::win32_path;

// The entry at the path itself, a link not followed.
Result<windows::EntryInfo, std::error_code> own_info(const fs::path& path) {
  auto handle = open_entry(path, false);
  if (!handle) return fail(handle.error());
  return entry_info(handle->get());
}

EntryKind kind_of(const windows::EntryInfo& info) {
  if (windows::is_link(info)) return EntryKind::Link;
  if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Folder;
  return EntryKind::File;
}

// Flushes one file's data and metadata to the disk; FlushFileBuffers needs write access.
FsStatus flush_opened(const fs::path& path) {
  auto native = win32_path(path);
  if (!native) return fail(native.error());
  windows::Handle file(CreateFileW(native->c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return fail(last_error());
  if (!FlushFileBuffers(file.get())) return fail(last_error());
  return {};
}

// Every plain file of the tree, links never entered. Read-only files cannot be opened for writing
// and are left to the system's own write-back.
FsStatus flush_tree(const fs::path& folder) {
  auto entries = windows::list_entries(folder);
  if (!entries) return fail(entries.error());
  for (const auto& entry : *entries) {
    const fs::path path = folder / fs::path(windows::widen(entry.name));
    if (entry.kind == EntryKind::Folder) {
      if (auto flushed = flush_tree(path); !flushed) return flushed;
    } else if (entry.kind == EntryKind::File && !is_read_only(path)) {
      if (auto flushed = flush_opened(path); !flushed) return flushed;
    }
  }
  return {};
}

}  // namespace

Result<std::vector<FolderEntry>, std::error_code> list_folder(const fs::path& folder) {
  return windows::list_entries(folder);
}

Result<EntryKind, std::error_code> entry_kind(const fs::path& path) {
  auto info = own_info(path);
  if (!info) return fail(info.error());
  return kind_of(*info);
}

FsStatus copy_file_replacing(const fs::path& source, const fs::path& target) {
  auto from = own_info(source);
  if (!from) return fail(from.error());
  if (windows::is_link(*from)) return fail(win32_error(windows::kStoppedOnLink));
  if (auto to = own_info(target)) {
    if (windows::is_link(*to)) return fail(win32_error(windows::kStoppedOnLink));
    if (same_entry(source, target)) return {};
  }
  auto from_native = win32_path(source);
  if (!from_native) return fail(from_native.error());
  auto to_native = win32_path(target);
  if (!to_native) return fail(to_native.error());
  // Between the checks above and the copy a link could still take the target's place; the copy
  // opens both by name. Only a process that may write in the install folder can do that.
  if (!CopyFileExW(from_native->c_str(), to_native->c_str(), nullptr, nullptr, nullptr, 0)) {
    return fail(last_error());
  }
  return {};
}

FsStatus rename_replacing(const fs::path& source, const fs::path& target) {
  auto from = win32_path(source);
  if (!from) return fail(from.error());
  auto to = win32_path(target);
  if (!to) return fail(to.error());
  if (!MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_REPLACE_EXISTING))
    return fail(last_error());
  return {};
}

FsStatus remove_name(const fs::path& path) {
  return windows::remove_single(path);
}

FsStatus remove_tree(const fs::path& folder) {
  return windows::remove_entry_tree(folder);
}

// A whole volume can be flushed only by an administrator; an ordinary user flushes the files of
// the tree one by one, which is what the callers wrote.
FsStatus flush_file_system(const fs::path& path) {
  auto kind = entry_kind(path);
  if (!kind) return fail(kind.error());
  if (*kind == EntryKind::Folder) return flush_tree(path);
  if (*kind == EntryKind::File) return flush_opened(path);
  return {};
}

FsStatus flush_file(const fs::path& path) {
  return flush_opened(path);
}

bool is_read_only(const fs::path& path) {
  auto native = win32_path(path);
  if (!native) return false;
  const DWORD attributes = GetFileAttributesW(native->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) {
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  auto info = own_info(path);
  return info && !windows::is_link(*info);
}

FsStatus make_writable(const fs::path& path) {
  auto native = win32_path(path);
  if (!native) return fail(native.error());
  const DWORD attributes = GetFileAttributesW(native->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return fail(last_error());
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (auto info = own_info(path); info && windows::is_link(*info)) return {};
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return {};
  // The other bits that can be set stay; no bit at all is written as "normal".
  constexpr DWORD kSettable = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                              FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  DWORD cleared = attributes & kSettable;
  if (cleared == 0) cleared = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileAttributesW(native->c_str(), cleared)) return fail(last_error());
  return {};
}

}  // namespace pallund::platform
