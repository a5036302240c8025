#pragma once
// Where the WebView2 runtime is, found as the runtime's own loader finds it: a folder named by the
// documented override (the environment variable, else the policy) if there is one; else the first
// release channel, in the order the overrides leave (stable runtime, Beta, Dev, Canary by
// default), that its updater registered, machine-wide before per-user, and whose version is new
// enough for the interfaces the window uses.

#include <array>
#include <string>

#include "common/result.hpp"

namespace pallund::win32 {

enum class WebView2Failure {
  kNoRuntime,
  kTooOld,
  kBadOverride,
  kDllNotLoadable,
  kEntryPointMissing,
  kCallFailed,
};

struct WebView2Error {
  WebView2Failure kind;
  std::string text;  // Hungarian; the shell shows it after "Failed to setup app: "
  long code = 0;     // the system's error code or HRESULT, where there is one
};

// One release channel as its updater registers it.
struct ChannelPlaces {
  std::wstring client_id;       // the channel's application id, "{...}"
  std::wstring machine_folder;  // one folder per version of a machine-wide install
  std::wstring user_folder;     // one folder per version of a per-user install
};

// The places the search reads. The launcher uses installed_runtime_search(); tests point the keys
// and the folders at stand-ins.
struct RuntimeSearch {
  // Below HKLM\SOFTWARE (both registry views) and HKCU\Software: Clients\{id} with the version
  // "pv", and ClientState\{id} with the folder of the current version, "EBWebView".
  std::wstring update_key;
  // Below HKLM\SOFTWARE and HKCU\Software: one key per setting, whose value named after the
  // program (its executable's file name), else the value "*", holds the setting.
  std::wstring policy_key;
  std::wstring app_name;
  std::array<ChannelPlaces, 4> channels;  // stable, Beta, Dev, Canary
};

// The EdgeUpdate keys, the WebView2 policy key and the channels' install folders under Program
// Files (x86) and the user's local application data.
RuntimeSearch installed_runtime_search();

inline constexpr wchar_t kBrowserFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
inline constexpr wchar_t kUserDataFolderVariable[] = L"WEBVIEW2_USER_DATA_FOLDER";
inline constexpr wchar_t kReleaseChannelsVariable[] = L"WEBVIEW2_RELEASE_CHANNELS";
inline constexpr wchar_t kChannelSearchKindVariable[] = L"WEBVIEW2_CHANNEL_SEARCH_KIND";

// The oldest runtime that has every interface of shell/win32/webview2_api.hpp (the runtime that
// came with their SDK, 1.0.622.22).
inline constexpr wchar_t kMinimumRuntimeVersion[] = L"86.0.622.38";

enum class RuntimeKind { kInstalled, kFixedFolder };

struct RuntimeLocation {
  std::wstring folder;   // holds msedgewebview2.exe and EBWebView
  std::wstring version;  // the version folder's name; empty for an override folder
  RuntimeKind kind = RuntimeKind::kInstalled;
};

// The runtime's own library in a runtime folder (the launcher is built for x64 only).
std::wstring runtime_library(const std::wstring& folder);

// A folder from an override must hold the runtime: it is never passed over for the registry.
Result<RuntimeLocation, WebView2Error> find_runtime(const RuntimeSearch& search);

// -1, 0 or 1 as `a` is older than, the same as or newer than `b` (four dotted numbers each).
int compare_versions(std::wstring_view a, std::wstring_view b);

}  // namespace pallund::win32
