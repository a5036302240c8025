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
  kStandinNewWindowArgs,
  kStandinProcessFailedArgs,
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
  // Set by a test: CreateWebResourceResponse fails for every response that has content.
  bool refuse_content_responses;
  bool response_had_content;
  int new_window_handled_calls;
  BOOL new_window_handled;
};

// PALLUND_STANDIN_WEBVIEW2 chooses how the entry point answers: unset, the environment;
// "call-fails", E_FAIL without calling the handler; "handler-fails", E_ACCESSDENIED to the handler;
// "call-fails-once" and "handler-fails-once", the same for the first call of the loaded library.
inline constexpr wchar_t kStandinModeVariable[] = L"PALLUND_STANDIN_WEBVIEW2";

using StandinRecordFunction = StandinRecord* (*)();

// Raises the event of an add_ method's slot (ICoreWebView2's 25 ProcessFailed, 34
// WebMessageReceived, 44 NewWindowRequested) on the handler registered last, with event arguments
// that answer `text` (the message, the new window's address) and `number` (the failure's kind).
// E_FAIL when no handler is registered for the slot.
using StandinRaiseFunction = HRESULT (*)(int slot, const wchar_t* text, int number);
