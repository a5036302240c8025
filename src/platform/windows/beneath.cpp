// Writes beneath a base folder that never pass through a link.
#include "platform/files.hpp"
#include "platform/path_encoding.hpp"
#include "platform/windows/entry_removal.hpp"
#include "platform/windows/open_file_native.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;
using windows::Handle;
using windows::last_error;
using windows::win32_error;

// Refuses a reparse point of any kind: only plain folders and files are written beneath the base.
Result<void, std::error_code> check_plain(HANDLE handle, bool folder) {
  auto info = windows::entry_info(handle);
  if (!info) return fail(info.error());
  if ((info->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail(win32_error(windows::kStoppedOnLink));
  }
  const bool is_folder = (info->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder && !is_folder) return fail(win32_error(ERROR_DIRECTORY));
  return {};
}

// Makes and enters each of the first `count` components below `base`. Every folder reached stays
// open without delete sharing until the write is done, so none of them can be renamed, removed or
// replaced by a link in the meantime; each is opened as itself, a link is never followed. The
// base is used as given; missing folders are made unless `create` is false. Gives the path of the
// last folder.
Result<fs::path, std::error_code> walk_folders(const std::string& base,
                                               const std::vector<std::string>& components,
                                               std::size_t count, std::vector<Handle>& held,
                                               bool create = true) {
  fs::path at = base.empty() ? fs::path(L".") : path_from_utf8(base);
  for (std::size_t i = 0; i < count; ++i) {
    at /= path_from_utf8(components[i]);
    auto native = windows::win32_path(at);
    if (!native) return fail(native.error());
    if (create && !CreateDirectoryW(native->c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return fail(last_error());
    }
    Handle folder(CreateFileW(native->c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return fail(last_error());
    if (auto plain = check_plain(folder.get(), true); !plain) return fail(plain.error());
    held.push_back(std::move(folder));
  }
  return at;
}

}  // namespace

Result<void, std::error_code> ensure_dir_beneath(const std::string& base,
                                                 const std::vector<std::string>& components) {
  std::vector<Handle> held;
  auto folder = walk_folders(base, components, components.size(), held);
  if (!folder) return fail(folder.error());
  return {};
}

Result<OpenFile, std::error_code> create_file_beneath(const std::string& base,
                                                      const std::vector<std::string>& components) {
  if (components.empty()) return fail(win32_error(ERROR_DIRECTORY));
  std::vector<Handle> held;
  auto folder = walk_folders(base, components, components.size() - 1, held);
  if (!folder) return fail(folder.error());
  auto native = windows::win32_path(*folder / path_from_utf8(components.back()));
  if (!native) return fail(native.error());
  // Opened as itself, not truncated yet: a link found here is refused untouched.
  Handle file(CreateFileW(
      native->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return fail(last_error());
  if (auto plain = check_plain(file.get(), false); !plain) return fail(plain.error());
  if (!SetEndOfFile(file.get())) return fail(last_error());
  return OpenFile(std::make_unique<OpenFile::Native>(std::move(file)));
}

Result<void, std::error_code> remove_file_beneath(const std::string& base,
                                                  const std::vector<std::string>& components) {
  if (components.empty()) return fail(win32_error(ERROR_DIRECTORY));
  std::vector<Handle> held;
  auto folder = walk_folders(base, components, components.size() - 1, held, false);
  if (!folder) return fail(folder.error());
  return windows::remove_single(*folder / path_from_utf8(components.back()));
}

Result<OpenFile, std::error_code> create_temp_beside(const std::string& base,
                                                     const std::vector<std::string>& components,
                                                     const std::string& temp_name) {
  if (components.empty()) return fail(win32_error(ERROR_DIRECTORY));
  std::vector<Handle> held;
  auto folder = walk_folders(base, components, components.size() - 1, held);
  if (!folder) return fail(folder.error());
  auto target = windows::win32_path(*folder / path_from_utf8(components.back()));
  if (!target) return fail(target.error());
  // Opened for writing as the old way of replacing did: a read-only file or one held without
  // write sharing fails as it did, and a link is refused untouched.
  Handle old(CreateFileW(target->c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (old) {
    if (auto plain = check_plain(old.get(), false); !plain) return fail(plain.error());
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return fail(last_error());
  }
  old.reset(nullptr);
  auto native = windows::win32_path(*folder / path_from_utf8(temp_name));
  if (!native) return fail(native.error());
  Handle file(CreateFileW(
      native->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return fail(last_error());
  return OpenFile(std::make_unique<OpenFile::Native>(std::move(file)));
}

Result<void, std::error_code> commit_temp_beside(const std::string& base,
                                                 const std::vector<std::string>& components,
                                                 const std::string& temp_name) {
  if (components.empty()) return fail(win32_error(ERROR_DIRECTORY));
  std::vector<Handle> held;
  auto folder = walk_folders(base, components, components.size() - 1, held, false);
  if (!folder) return fail(folder.error());
  auto source = windows::win32_path(*folder / path_from_utf8(temp_name));
  if (!source) return fail(source.error());
  auto target = windows::win32_path(*folder / path_from_utf8(components.back()));
  if (!target) return fail(target.error());
  if (!MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return fail(last_error());
  }
  return {};
}

}  // namespace pallund::platform
