#pragma once
// The web view's end of the command bridge. The message handler exists only in a script world of
// the shell's own, which only its relay script uses, and the scripts are injected only into the
// top frame of documents of the local origin: no document of another origin, framed or shown in
// the window, can reach the handler or see the scripts. Each post is answered through its own
// reply, so an answer reaches only the document that asked; events go to the relay's world.

#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/bridge.hpp"
#include "shell/event_extension.hpp"
#include "shell/gtk/gobject_owner.hpp"
#include "shell/outbox.hpp"

namespace pallund::gtk {

class PageBridge {
 public:
  PageBridge(std::string window_label, std::shared_ptr<shell::EventRegistry> registry);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;
  ~PageBridge();

  // The user content manager for the web view: carries the injected scripts and the handler.
  WebKitUserContentManager* content_manager() const { return manager_.get(); }

  // Main thread. Calls that arrive before `open` are held back until then.
  void attach(WebKitWebView* view, const shell::Bridge* bridge);
  void open();

  // Any thread: hands the event to the listeners of the page as it is now; a page loaded later
  // never gets it.
  void send_event(const std::string& event, const JsonText& payload);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);
  void deliver(const std::vector<std::string>& events);

  std::string window_label_;
  std::shared_ptr<shell::EventRegistry> registry_;
  GObjectRef<WebKitUserContentManager> manager_;
  GObjectRef<JSCContext> answers_;  // the answers' values are made here (main thread only)
  GObjectRef<WebKitWebView> view_;
  bool view_destroyed_ = false;
  const shell::Bridge* bridge_ = nullptr;
  bool open_ = false;
  std::vector<shell::BridgeCall> held_;
  shell::Outbox outbox_;  // last: its queued work refers to the members above
};

}  // namespace pallund::gtk
