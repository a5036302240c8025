#pragma once
// Where the WebView2 runtime is: the folder named by the documented override variable, else the
// Evergreen runtime that its updater registered, machine-wide first, then for the user alone.

#include <string>

#include "common/result.hpp"

namespace pallund::win32 {

enum class WebView2Failure {
  kNoRuntime,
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

// The places the search reads. The launcher uses installed_runtime_search(); tests point the
// registry key and the folders at a stand-in.
struct RuntimeSearch {
  std::wstring client_key;      // below HKLM\SOFTWARE (both registry views) and HKCU\Software
  std::wstring machine_folder;  // one folder per version of a machine-wide runtime
  std::wstring user_folder;     // one folder per version of a per-user runtime
};

// The EdgeUpdate client key of the Evergreen runtime, {F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}, and
// its install folders under Program Files (x86) and the user's local application data.
RuntimeSearch installed_runtime_search();

inline constexpr wchar_t kBrowserFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

enum class RuntimeKind { kInstalled, kFixedFolder };

struct RuntimeLocation {
  std::wstring folder;   // holds msedgewebview2.exe and EBWebView
  std::wstring version;  // "pv" of the client key; empty for a folder from the variable
  RuntimeKind kind = RuntimeKind::kInstalled;
};

// The runtime's own library in a runtime folder (the launcher is built for x64 only).
std::wstring runtime_library(const std::wstring& folder);

// A folder from the variable must hold the runtime: it is never passed over for the registry.
Result<RuntimeLocation, WebView2Error> find_runtime(const RuntimeSearch& search);

}  // namespace pallund::win32
