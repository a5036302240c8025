#pragma once
// The application while its message loop runs: the context, the window "main" with its web view,
// the page link and the handle that commands receive.

#include <memory>

#include "shell/builder.hpp"
#include "shell/win32/main_window.hpp"
#include "shell/win32/page_link.hpp"
#include "shell/win32/webview2_runtime.hpp"
#include "shell/win32/webview_page.hpp"
#include "shell/win32/win32_app_handle.hpp"
#include "shell/win32/window_queue.hpp"

namespace pallund::win32 {

class RunningShell {
 public:
  RunningShell(shell::AppContext context, shell::Extensions extensions, shell::SetupHook setup,
               shell::CommandHandler commands, WindowQueue& queue);
  RunningShell(const RunningShell&) = delete;
  RunningShell& operator=(const RunningShell&) = delete;

  // Window thread, before the loop: starts the WebView2 environment. The window, its web view,
  // the asset serving and the setup hook follow on the loop once the runtime answers; a failure
  // there ends the process as a start-up failure.
  Status start(const RuntimeSearch& search);

  // Set once the application asked to end; the loop then stops.
  int exit_code() const { return exit_code_; }

 private:
  void environment_ready(ICoreWebView2Environment* environment);
  void page_ready();
  void quit(int code);

  shell::AppContext context_;
  shell::Extensions extensions_;
  shell::SetupHook setup_;
  WindowQueue& queue_;
  std::shared_ptr<shell::EventRegistry> registry_;
  PageLink link_;
  std::shared_ptr<Win32AppHandle> app_;
  std::unique_ptr<shell::Bridge> bridge_;
  std::unique_ptr<MainWindow> window_;
  WebViewPage page_;
  bool quitting_ = false;
  int exit_code_ = 0;
};

}  // namespace pallund::win32
