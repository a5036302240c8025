/*
 * Win32 helpers shared by the platform layer. write_all and read_some work in chunks a DWORD can
 * count. require_disk_file rejects handles that are not disk files. win32_path refuses any
 * component Win32 would take for a device and turns long paths into absolute extended-length ones
 * before CreateFileW sees them. open_entry opens through win32_path; entry_info and is_link then
 * read the attributes and reparse tag through that handle.
 */
#include "platform/windows/win32.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace pallund::platform::windows {
namespace {

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

wchar_t ascii_upper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool is_port_digit(wchar_t c) {
  // The digits 1 to 9 and the superscript one, two and three count as port digits, so COM0 is not
  // taken for a device here.
  return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

// Win32 takes these names for devices in any folder, also with an extension or trailing blanks.
bool is_device_name(std::wstring_view component) {
  std::wstring base;
  for (wchar_t c : component) {
    // Example: "nul .txt" stops at the dot, loses its trailing blank and matches NUL.
    if (c == L'.' || c == L':') break;
    base += ascii_upper(c);
  }
  while (!base.empty() && base.back() == L' ') base.pop_back();
  static constexpr std::array<std::wstring_view, 6> kFixed{L"CON", L"PRN",    L"AUX",
                                                           L"NUL", L"CONIN$", L"CONOUT$"};
  for (auto name : kFixed) {
    if (base == name) return true;
  }
  // Example: "lpt3" upper-cases to LPT3, four characters ending in a port digit, so it matches;
  // "COM10" has five characters and does not.
  return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
         is_port_digit(base[3]);
}

bool names_a_device(std::wstring_view path) {
  // An extended-length path is passed on without any of Win32's name rules.
  if (path.starts_with(L"\\\\?\\")) return false;
  std::size_t pos = 0;
  // Skip what names the volume: a server and share, or the device namespace and its device.
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // The second separator after the leading pair ends the server and share. Example:
    // "\\srv\share\con" resumes at "con".
    int skipped = 0;
    for (pos = 2; pos < path.size() && skipped < 2; ++pos) {
      if (is_separator(path[pos])) ++skipped;
    }
  }
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (is_device_name(path.substr(pos, end - pos))) return true;
    pos = end + 1;
  }
  return false;
}

Result<std::wstring, std::error_code> extended_length(const std::wstring& path) {
  // Without a buffer the call returns the size needed, null included. With one it returns the
  // length without the null, so a result of needed or more means the path did not fit.
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return fail(last_error());
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return fail(last_error());
  full.resize(got);
  // Example: the share path "\\srv\share\x" becomes "\\?\UNC\srv\share\x", and "C:\x" becomes
  // "\\?\C:\x".
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

Result<void, std::error_code> write_all(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    // Each chunk of at most 2^30 bytes fits WriteFile's DWORD count. A write that takes no bytes
    // is turned into an error so the loop cannot spin forever.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr)) return fail(last_error());
    if (written == 0) return fail(win32_error(ERROR_WRITE_FAULT));
    data += written;
    size -= written;
  }
  return {};
}

Result<std::size_t, std::error_code> read_some(HANDLE file, char* buffer, std::size_t size) {
  DWORD got = 0;
  // At most 2^30 bytes are read per call, so a caller that wants more has to call again; 0 bytes
  // means the end of the file.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(file, buffer, chunk, &got, nullptr)) return fail(last_error());
  return static_cast<std::size_t>(got);
}

Result<void, std::error_code> require_disk_file(HANDLE file) {
  // A pipe or a device reads and writes as a file would, but may wait forever or never end.
  if (GetFileType(file) != FILE_TYPE_DISK) return fail(win32_error(ERROR_NOT_SUPPORTED));
  return {};
}

Result<std::wstring, std::error_code> win32_path(const std::filesystem::path& path) {
  const std::wstring& text = path.native();
  if (names_a_device(text)) return fail(win32_error(ERROR_INVALID_NAME));
  // Folders have 12 characters less than files (room for an 8.3 name below them).
  if (text.size() < MAX_PATH - 12 || text.starts_with(L"\\\\?\\")) return text;
  return extended_length(text);
}

Result<Handle, std::error_code> open_entry(const std::filesystem::path& path, bool follow,
                                           DWORD access) {
  auto native = win32_path(path);
  if (!native) return fail(native.error());
  // Backup semantics open folders too; attribute access passes every sharing mode.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  Handle handle(CreateFileW(native->c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, flags, nullptr));
  if (!handle) return fail(last_error());
  return handle;
}

Result<EntryInfo, std::error_code> entry_info(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) {
    return fail(last_error());
  }
  const bool reparse = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return EntryInfo{info.FileAttributes, reparse ? info.ReparseTag : 0};
}

bool is_link(const EntryInfo& info) {
  constexpr DWORD kNameSurrogate = 0x20000000;
  return (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (info.reparse_tag & kNameSurrogate) != 0;
}

}  // namespace pallund::platform::windows
