#pragma once
// The web view's end of the command bridge: the page's calls come in through a script message
// handler and go to the shell's Bridge; replies and events go back as scripts, in order.

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/bridge.hpp"
#include "shell/event_extension.hpp"

namespace pallund::gtk {

class PageBridge {
 public:
  PageBridge(std::string window_label, std::shared_ptr<shell::EventRegistry> registry);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // The user content manager for the web view: carries the injected script and the handler.
  WebKitUserContentManager* content_manager() const { return manager_; }

  // Main thread. Calls that arrive before `open` are held back until then.
  void attach(WebKitWebView* view, const shell::Bridge* bridge);
  void open();

  // Any thread: runs `script` in the page as it is now; a page loaded later never gets it.
  void send(std::string script);

 private:
  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  void receive(const std::string& message);
  void send_to(std::uint64_t generation, std::string script);

  std::string window_label_;
  std::string token_;
  std::shared_ptr<shell::EventRegistry> registry_;
  WebKitUserContentManager* manager_ = nullptr;
  WebKitWebView* view_ = nullptr;
  const shell::Bridge* bridge_ = nullptr;
  bool open_ = false;
  std::vector<shell::BridgeCall> held_;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace pallund::gtk
