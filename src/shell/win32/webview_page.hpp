#pragma once
// The web view of the window "main" on WebView2: the only part of the shell that needs the
// runtime. It answers every request of the page's origin from the embedded assets, adds the
// bridge script to every new document, keeps the top document on the page's origin and hands
// the page's web messages, with their source, to the page link.

#include <windows.h>

#include <wrl/client.h>

#include <functional>
#include <string>

#include "common/result.hpp"
#include "shell/assets.hpp"
#include "shell/win32/page_link.hpp"
#include "shell/win32/webview2_api.hpp"

namespace pallund::win32 {

struct PageSettings {
  std::string url;              // the first page, on the page's origin
  std::string document_script;  // added to every new document before the page loads
  shell::AssetSet assets;
  bool dev_tools = false;
};

class WebViewPage {
 public:
  // Window thread. `ready` runs once the page is loading; `failed` with the error's text when
  // the web view cannot be made; exactly one of them runs, on the window's thread.
  void create(ICoreWebView2Environment* environment, HWND window, PageSettings settings,
              PageLink& link, std::function<void()> ready,
              std::function<void(const std::string&)> failed);

  void resize(RECT client);
  void focus();
  // Posts one JSON text to the top document.
  void post(const std::string& json);

 private:
  Status configure(PageLink& link);

  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
  HWND window_ = nullptr;
  PageSettings settings_;
};

}  // namespace pallund::win32
