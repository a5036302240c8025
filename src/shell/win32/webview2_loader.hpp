#pragma once
// Starts a WebView2 environment as WebView2Loader.dll would, without it: finds the runtime, loads
// the runtime's own EmbeddedBrowserWebView.dll and calls its environment-creation entry point.

#include <string>

#include "common/result.hpp"
#include "shell/win32/webview2_api.hpp"
#include "shell/win32/webview2_runtime.hpp"

namespace pallund::win32 {

// Ok: the creation has started and `handler` will be called, with the environment or with the
// runtime's failure code. A failure leaves the handler uncalled. A failed creation is tried once
// more before either is reported. The runtime's library stays loaded for the rest of the process,
// as everything it creates lives in it. `user_data_folder` empty means the runtime's default; the
// documented override (variable, else policy) replaces it.
Result<RuntimeLocation, WebView2Error> start_environment(
    const RuntimeSearch& search, const std::wstring& user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace pallund::win32
