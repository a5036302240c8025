#include "shell/win32/webview2_runtime.hpp"

// windows.h comes first: the others build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string_view>

#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr wchar_t kInstallSubfolder[] = L"\\Microsoft\\EdgeWebView\\Application";
// A version is four numbers; anything else (and 0.0.0.0) means "not installed".
constexpr std::size_t kMaxVersionLength = 64;

std::wstring known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::wstring joined(std::wstring folder, std::wstring_view name) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + std::wstring(name);
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_version(std::wstring_view text) {
  int parts = 0;
  bool digits = false;
  bool nonzero = false;
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9') {
      digits = true;
      nonzero = nonzero || c != L'0';
    } else if (c == L'.' && digits) {
      ++parts;
      digits = false;
    } else {
      return false;
    }
  }
  return digits && parts == 3 && nonzero;
}

// The "pv" value of the client key in one hive and view; nothing when it names no version.
std::optional<std::wstring> registered_version(HKEY hive, const std::wstring& key, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t value[kMaxVersionLength + 1] = {};
  DWORD size = sizeof value - sizeof(wchar_t);
  const LSTATUS status = RegGetValueW(opened, nullptr, L"pv", RRF_RT_REG_SZ, nullptr, value, &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return std::nullopt;
  std::wstring version(value);
  if (!is_version(version)) return std::nullopt;
  return version;
}

std::optional<std::wstring> environment_value(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

std::wstring executable_folder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring folder(path, length);
  const auto slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

// Relative folders count from the launcher's own folder, as for the loader's parameter.
std::wstring absolute_folder(const std::wstring& folder) {
  const bool absolute =
      folder.starts_with(L"\\") || folder.starts_with(L"/") ||
      (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'));
  const std::wstring path = absolute ? folder : joined(executable_folder(), folder);
  wchar_t full[MAX_PATH * 4];
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  if (length == 0 || length >= std::size(full)) return path;
  return std::wstring(full, length);
}

// Microsoft Edge's own folder is documented as refused: it is a browser, not a runtime.
bool is_edge_browser_folder(std::wstring folder) {
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return joined(folder, L"").find(L"\\edge\\application\\") != std::wstring::npos;
}

Result<RuntimeLocation, WebView2Error> from_variable(const std::wstring& value) {
  const std::wstring folder = absolute_folder(value);
  const std::string shown = utf8(folder);
  if (is_edge_browser_folder(folder)) {
    return fail(WebView2Error{WebView2Failure::kBadOverride,
                              "A WEBVIEW2_BROWSER_EXECUTABLE_FOLDER környezeti változó a Microsoft "
                              "Edge böngésző mappájára mutat, ez nem WebView2 futtatókörnyezet: " +
                                  shown,
                              static_cast<long>(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED))});
  }
  if (!is_file(runtime_library(folder))) {
    return fail(WebView2Error{WebView2Failure::kBadOverride,
                              "A WEBVIEW2_BROWSER_EXECUTABLE_FOLDER környezeti változó által "
                              "megadott mappában nincs WebView2 futtatókörnyezet: " +
                                  shown,
                              static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))});
  }
  return RuntimeLocation{folder, L"", RuntimeKind::kFixedFolder};
}

}  // namespace

RuntimeSearch installed_runtime_search() {
  RuntimeSearch search;
  search.client_key = L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
  const std::wstring program_files = known_folder(FOLDERID_ProgramFilesX86);
  if (!program_files.empty()) search.machine_folder = program_files + kInstallSubfolder;
  const std::wstring local_data = known_folder(FOLDERID_LocalAppData);
  if (!local_data.empty()) search.user_folder = local_data + kInstallSubfolder;
  return search;
}

std::wstring runtime_library(const std::wstring& folder) {
  return joined(folder, L"EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

Result<RuntimeLocation, WebView2Error> find_runtime(const RuntimeSearch& search) {
  if (auto value = environment_value(kBrowserFolderVariable); value && !value->empty()) {
    return from_variable(*value);
  }
  struct Place {
    HKEY hive;
    std::wstring key;
    REGSAM view;
    const std::wstring& folder;
  };
  // The 32-bit view is WOW6432Node, where the updater registers on 64-bit Windows.
  const Place places[] = {
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + search.client_key, KEY_WOW64_32KEY,
       search.machine_folder},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + search.client_key, KEY_WOW64_64KEY,
       search.machine_folder},
      {HKEY_CURRENT_USER, L"Software\\" + search.client_key, 0, search.user_folder},
  };
  for (const Place& place : places) {
    if (place.folder.empty()) continue;
    const auto version = registered_version(place.hive, place.key, place.view);
    if (!version) continue;
    const std::wstring folder = joined(place.folder, *version);
    // A registration whose files are gone (an update half-way) is passed over.
    if (is_file(runtime_library(folder))) return RuntimeLocation{folder, *version};
  }
  return fail(WebView2Error{WebView2Failure::kNoRuntime,
                            "A Microsoft Edge WebView2 futtatókörnyezet nincs telepítve.",
                            static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))});
}

}  // namespace pallund::win32
