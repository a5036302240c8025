#pragma once
// What the web view's handlers decide beyond the bridge: the answer to every request of the page's
// origin, where a new window's address goes, and what a failed process of the runtime costs.

#include <string_view>

#include "shell/assets.hpp"
#include "shell/win32/webview2_api.hpp"

namespace pallund::win32 {

// Answers one request of the page's origin from the assets. A response that cannot be made with
// its content (no memory for the stream, the runtime refuses it) is replaced by an empty 500, so
// the request never goes on to the network.
void answer_request(ICoreWebView2Environment* environment, shell::AssetSet assets,
                    ICoreWebView2WebResourceRequestedEventArgs* args);

// No new window ever opens: a popup would have none of the window's filters and handlers. The
// page's own addresses load in the window; http and https addresses go to the system browser;
// anything else (file:, javascript:, about:blank, ...) is dropped.
enum class NewWindowTarget { kThisWindow, kSystemBrowser, kNowhere };
NewWindowTarget new_window_target(std::string_view uri);

// A renderer of the page that ended is replaced by the runtime with an error page: the page is
// loaded again. A browser process that ended took the web view with it: the program ends. The
// other kinds the runtime recovers from itself (an unresponsive renderer is reported every few
// seconds until it answers again; the page runs no script that is meant to block).
enum class FailureAction { kNone, kReload, kEnd };
FailureAction failure_action(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

// A renderer that keeps failing is not reloaded for ever: after this many the program ends.
inline constexpr int kMaxReloads = 3;

}  // namespace pallund::win32
