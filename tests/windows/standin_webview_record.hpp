#pragma once
// What the stand-in EmbeddedBrowserWebView.dll saw, read by the tests through its export
// standin_webview2_record. Plain types only: the stand-in does not use the launcher's declarations
// of the WebView2 interfaces, so a call that lands in its hand-built vtables checks them.

#include <windows.h>

// The stand-in's fake objects, in the order the tests name them.
enum StandinObject : int {
  kStandinNone = 0,
  kStandinEnvironment,
  kStandinController,
  kStandinWebView,
  kStandinSettings,
  kStandinMessageArgs,
  kStandinResourceArgs,
  kStandinRequest,
  kStandinResponse,
  kStandinNavigationArgs,
};

struct StandinRecord {
  int entry_calls;
  bool check_running_instance;
  int runtime_kind;
  wchar_t user_data_folder[MAX_PATH];
  bool had_options;
  // The last call through a fake object: which object, which vtable slot, its first argument.
  int last_object;
  int last_slot;
  long long last_number;
  wchar_t last_text[MAX_PATH];
  int response_status;
  bool response_put;
  BOOL navigation_cancelled;
};

// PALLUND_STANDIN_WEBVIEW2 chooses how the entry point answers: unset, the environment;
// "call-fails", E_FAIL without calling the handler; "handler-fails", E_ACCESSDENIED to the handler.
inline constexpr wchar_t kStandinModeVariable[] = L"PALLUND_STANDIN_WEBVIEW2";

using StandinRecordFunction = StandinRecord* (*)();
