/*
 * Finds a WebView2 runtime folder. An override (variable or policy) wins and is checked before
 * use. Otherwise each channel, in the order channel_order returns, is looked up in the registry
 * under three scopes, and the first registration whose library file exists and whose version is at
 * least kMinimumRuntimeVersion is returned. An older registration is remembered so the failure can
 * name the version that was found. installed_runtime_search fills in the keys, channel ids and
 * install folders that find_runtime reads, and runtime_library gives the DLL path that every check
 * and the loader share.
 */
#include "shell/win32/webview2_runtime.hpp"

// windows.h comes first: the others build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string_view>

#include "shell/win32/runtime_overrides.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

// A version is four numbers; anything else (and 0.0.0.0) means "not installed".
constexpr std::size_t kMaxVersionLength = 64;
// Size of the stack buffers for the module path and full path, and the character limit for folder
// values read from the registry.
constexpr std::size_t kMaxFolderLength = MAX_PATH * 4;

// Returns an empty string on failure. The path is freed whether or not the call succeeded, as the
// shell API requires, and CoTaskMemFree accepts null.
std::wstring known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Adds a backslash only when the folder is non-empty and has no trailing separator. An empty
// folder yields just the name, and joined(L"C:\\a", L"") yields "C:\\a\\".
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

// One text value of a key in one hive and view, at most `limit` characters.
std::optional<std::wstring> registry_text(HKEY hive, const std::wstring& key, REGSAM view,
                                          const wchar_t* name, std::size_t limit) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The buffer holds limit+1 characters, but only limit characters' worth of bytes is offered, so
  // the last one stays zero. A longer value fails with a size error and counts as absent.
  std::wstring value(limit + 1, L'\0');
  auto size = static_cast<DWORD>(limit * sizeof(wchar_t));
  const LSTATUS status =
      RegGetValueW(opened, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return std::nullopt;
  // The spare zero at index limit guarantees that find succeeds.
  value.resize(value.find(L'\0'));
  return value;
}

std::wstring last_component(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  const auto slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? folder : folder.substr(slash + 1);
}

// Only UNC paths and drive-rooted paths count. "C:foo" (drive-relative) and "\\foo" (current-drive
// root) do not.
bool is_absolute(const std::wstring& folder) {
  return folder.starts_with(L"\\\\") ||
         (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'));
}

// Returns the executable's folder without a trailing separator, or an empty string when the path
// has no separator.
std::wstring executable_folder() {
  wchar_t path[kMaxFolderLength];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring folder(path, length);
  const auto slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

// Relative folders count from the launcher's own folder, as for the loader's parameter.
std::wstring absolute_folder(const std::wstring& folder) {
  // A single leading separator also counts as rooted here, so such paths are not placed under the
  // executable's folder.
  const bool rooted = folder.starts_with(L"\\") || folder.starts_with(L"/") || is_absolute(folder);
  std::wstring path = rooted ? folder : joined(executable_folder(), folder);
  wchar_t full[kMaxFolderLength];
  const DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  // If normalising fails, or the result would not fit the buffer, the unnormalised path is used.
  if (length == 0 || length >= std::size(full)) return path;
  return std::wstring(full, length);
}

// Microsoft Edge's own folder is documented as refused: it is a browser, not a runtime.
bool is_edge_browser_folder(std::wstring folder) {
  // Normalising separators and case lets "C:/Program Files (x86)/Microsoft/Edge/Application"
  // match. The trailing separator added by joined lets a folder ending in Application match as
  // well.
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return joined(folder, L"").find(L"\\edge\\application\\") != std::wstring::npos;
}

// An override is made absolute and yields a fixed-folder location with no version. It is refused
// when it points into the Edge browser folder or lacks the runtime library.
Result<RuntimeLocation, WebView2Error> from_override(const Override& given) {
  const std::wstring folder = absolute_folder(given.value);
  const std::string shown = utf8(folder);
  const std::string& from = given.from;
  if (is_edge_browser_folder(folder)) {
    return fail(WebView2Error{WebView2Failure::kBadOverride,
                              from +
                                  " a Microsoft Edge böngésző mappájára mutat, ez nem WebView2 "
                                  "futtatókörnyezet: " +
                                  shown,
                              static_cast<long>(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED))});
  }
  if (!is_file(runtime_library(folder))) {
    return fail(
        WebView2Error{WebView2Failure::kBadOverride,
                      from + " által megadott mappában nincs WebView2 futtatókörnyezet: " + shown,
                      static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))});
  }
  return RuntimeLocation{folder, L"", RuntimeKind::kFixedFolder};
}

// The install of one channel in one hive and view: the folder that ClientState names (what the
// updater points at once the version's files are in place), else the version that Clients names
// in the channel's install folder. A registration whose files are gone is none.
std::optional<RuntimeLocation> registered(HKEY hive, REGSAM view, const std::wstring& update_key,
                                          const std::wstring& client_id,
                                          const std::wstring& folders) {
  const std::wstring software = hive == HKEY_CURRENT_USER ? L"Software\\" : L"SOFTWARE\\";
  const std::wstring state = software + update_key + L"\\ClientState\\" + client_id;
  // The ClientState folder is used only if it is absolute, its last component is a version, and
  // the library exists there. The version is read from the folder name.
  if (auto folder = registry_text(hive, state, view, L"EBWebView", kMaxFolderLength)) {
    const std::wstring version = last_component(*folder);
    if (is_absolute(*folder) && is_version(version) && is_file(runtime_library(*folder))) {
      return RuntimeLocation{*folder, version};
    }
  }
  // With no install folder for this scope, only ClientState can supply a location.
  if (folders.empty()) return std::nullopt;
  const std::wstring client = software + update_key + L"\\Clients\\" + client_id;
  // "pv" is capped at 64 characters and names a subfolder, e.g. machine_folder +
  // "\\120.0.2210.91".
  const auto version = registry_text(hive, client, view, L"pv", kMaxVersionLength);
  if (!version || !is_version(*version)) return std::nullopt;
  const std::wstring folder = joined(folders, *version);
  if (!is_file(runtime_library(folder))) return std::nullopt;
  return RuntimeLocation{folder, *version};
}

}  // namespace

int compare_versions(std::wstring_view a, std::wstring_view b) {
  for (int part = 0; part < 4; ++part) {
    auto take = [](std::wstring_view& text) {
      std::uint64_t number = 0;
      while (!text.empty() && text.front() >= L'0' && text.front() <= L'9') {
        // Clamping keeps the value within UINT32_MAX, so the multiplication by 10 can never
        // overflow 64 bits.
        number = std::min<std::uint64_t>(number * 10 + (text.front() - L'0'), UINT32_MAX);
        text.remove_prefix(1);
      }
      if (!text.empty() && text.front() == L'.') text.remove_prefix(1);
      return number;
    };
    const std::uint64_t x = take(a);
    const std::uint64_t y = take(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

RuntimeSearch installed_runtime_search() {
  RuntimeSearch search;
  search.update_key = L"Microsoft\\EdgeUpdate";
  search.policy_key = L"Policies\\Microsoft\\Edge\\WebView2";
  // app_name is the executable's file name without its folder.
  search.app_name = last_component([] {
    wchar_t path[kMaxFolderLength];
    return std::wstring(path, GetModuleFileNameW(nullptr, path, std::size(path)));
  }());
  const std::wstring program_files = known_folder(FOLDERID_ProgramFilesX86);
  const std::wstring local_data = known_folder(FOLDERID_LocalAppData);
  // Each entry pairs a channel's client id with its install subfolder. Entry i fills
  // search.channels[i], and channel_order indexes into that array.
  const struct {
    const wchar_t* id;
    const wchar_t* folder;
  } channels[] = {
      {L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L"\\Microsoft\\EdgeWebView\\Application"},
      {L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L"\\Microsoft\\Edge Beta\\Application"},
      {L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"\\Microsoft\\Edge Dev\\Application"},
      {L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L"\\Microsoft\\Edge SxS\\Application"},
  };
  for (std::size_t i = 0; i < std::size(channels); ++i) {
    ChannelPlaces& places = search.channels[i];
    places.client_id = channels[i].id;
    // An unavailable known folder leaves the field empty, so registered then consults only
    // ClientState for that scope.
    if (!program_files.empty()) places.machine_folder = program_files + channels[i].folder;
    if (!local_data.empty()) places.user_folder = local_data + channels[i].folder;
  }
  return search;
}

// The library is always taken from the x64 subfolder: "D:\\rt" gives
// "D:\\rt\\EBWebView\\x64\\EmbeddedBrowserWebView.dll".
std::wstring runtime_library(const std::wstring& folder) {
  return joined(folder, L"EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

Result<RuntimeLocation, WebView2Error> find_runtime(const RuntimeSearch& search) {
  // A given override is final. If it is bad, the search fails rather than falling back to
  // installed runtimes.
  if (auto given = runtime_override(search, kBrowserFolderVariable, L"BrowserExecutableFolder")) {
    return from_override(*given);
  }
  std::wstring too_old;
  for (const int channel : channel_order(search)) {
    const ChannelPlaces& places = search.channels[static_cast<std::size_t>(channel)];
    // Channels without a client id are skipped.
    if (places.client_id.empty()) continue;
    // The 32-bit view is WOW6432Node, where the updater registers on 64-bit Windows.
    const struct {
      HKEY hive;
      REGSAM view;
      const std::wstring& folders;
    } scopes[] = {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, places.machine_folder},
                  {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, places.machine_folder},
                  {HKEY_CURRENT_USER, 0, places.user_folder}};
    // Scopes are tried in order: machine 32-bit view, machine 64-bit view, then current user. The
    // first registration meeting the minimum version ends the whole search.
    for (const auto& scope : scopes) {
      auto found =
          registered(scope.hive, scope.view, search.update_key, places.client_id, scope.folders);
      if (!found) continue;
      if (compare_versions(found->version, kMinimumRuntimeVersion) >= 0) return *found;
      // Keeps the first too-old version found, not the highest.
      if (too_old.empty()) too_old = found->version;
    }
  }
  // A too-old runtime is reported in preference to reporting none at all.
  if (!too_old.empty()) {
    return fail(WebView2Error{WebView2Failure::kTooOld,
                              "A Microsoft Edge WebView2 futtatókörnyezet túl régi (" +
                                  utf8(too_old) + "); legalább a " + utf8(kMinimumRuntimeVersion) +
                                  " változat kell.",
                              static_cast<long>(HRESULT_FROM_WIN32(ERROR_PRODUCT_VERSION))});
  }
  return fail(WebView2Error{WebView2Failure::kNoRuntime,
                            "A Microsoft Edge WebView2 futtatókörnyezet nincs telepítve.",
                            static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))});
}

}  // namespace pallund::win32
