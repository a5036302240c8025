#pragma once
// The web view of the window "main" on WebView2: the only part of the shell that needs the
// runtime. It answers every request of the page's origin from the embedded assets, adds the
// bridge script to every new document, keeps the top document on the page's origin, opens no
// other window, loads the page again after its renderer failed and hands the page's web messages,
// with their source, to the page link. What it reports runs from the window queue, never inside
// one of the runtime's handlers.

#include <windows.h>

#include <wrl/client.h>

#include <functional>
#include <string>

#include "common/result.hpp"
#include "shell/assets.hpp"
#include "shell/win32/page_link.hpp"
#include "shell/win32/webview2_api.hpp"
#include "shell/win32/window_queue.hpp"

namespace pallund::win32 {

struct PageSettings {
  std::string url;              // the first page, on the page's origin
  std::string document_script;  // added to every new document before the page loads
  shell::AssetSet assets;
  bool dev_tools = false;
};

// Each runs on the window's thread from the queue.
struct PageEvents {
  std::function<void()> ready;                           // the page is loading
  std::function<void(const std::string&)> failed;        // the web view cannot be made (start-up)
  std::function<void(const std::string&)> lost;          // the web view is gone for good
  std::function<void(const std::string&)> open_outside;  // an address for the system browser
};

class WebViewPage {
 public:
  // Window thread. Exactly one of `ready` and `failed` follows.
  void create(ICoreWebView2Environment* environment, HWND window, PageSettings settings,
              PageLink& link, WindowQueue& queue, PageEvents events);

  void resize(RECT client);
  void focus();
  // The window moved: the runtime places its pop-up parts (drop-downs, the find bar) by it.
  void moved();
  // Posts one JSON text to the top document.
  void post(const std::string& json);

 private:
  Status configure(PageLink& link);
  Status guard();
  void report(std::function<void()> work);
  void renderer_failed();

  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
  HWND window_ = nullptr;
  WindowQueue* queue_ = nullptr;
  PageSettings settings_;
  PageEvents events_;
  int reloads_ = 0;
};

}  // namespace pallund::win32
