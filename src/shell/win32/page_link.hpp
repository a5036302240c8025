#pragma once
// The web view's end of the command bridge on WebView2, without WebView2 itself: the relay's posts
// arrive as web messages {"post": n, "text": TEXT} and go to the shell's Bridge; each is answered
// with {"answer": n, "text": REPLY}, and events go out in runs as {"events": TEXT}, TEXT being
// the JSON array of the run, all in order and only to the document the link serves at the time.
//
// WebView2 has no script world of the shell's own here, so the page script and the relay share
// the page's world. What the relay says about its document is not taken on trust alone: a call
// counts as the page origin's only when the browser's own source address of the message is of
// that origin too. The core web view hears top documents only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_facts.hpp"
#include "shell/bridge.hpp"
#include "shell/event_extension.hpp"
#include "shell/outbox.hpp"
#include "shell/win32/window_queue.hpp"

namespace pallund::win32 {

class PageLink {
 public:
  // Runs on the window's thread and hands one JSON text to the page's top document as a web
  // message.
  using Deliver = std::function<void(const std::string& json)>;

  PageLink(std::string window_label, std::shared_ptr<shell::EventRegistry> registry,
           WindowQueue& queue);
  PageLink(const PageLink&) = delete;
  PageLink& operator=(const PageLink&) = delete;

  // The script to add to every new document: it sets up the page script and the relay in the
  // top frame of a document of the page's origin and nowhere else.
  std::string document_script(const platform::PlatformFacts& facts) const;

  // Window thread. Calls that arrive before `open` are held back until then.
  void attach(const shell::Bridge* bridge, Deliver deliver);
  void open();

  // Window thread: a new top document starts; it has none of the old one's promises or
  // listeners, and nothing meant for the old one reaches it.
  void new_document();

  // Window thread: one web message, with the address the browser gives for the document that
  // posted it. Every post that names its number is answered.
  void receive(std::string_view source, std::string_view message);

  // Window thread, inside the runtime's handler: the same, once the handler has returned (a call
  // may show a dialog or ask the shell to open something, which the runtime does not support
  // inside its handlers). A message whose document has been replaced by then is dropped.
  void arrived(std::string source, std::string message);

  // Any thread: an event for the page's listeners as the page is now.
  void send_event(const std::string& event, const JsonText& payload);

 private:
  std::string window_label_;
  std::shared_ptr<shell::EventRegistry> registry_;
  WindowQueue& queue_;
  const shell::Bridge* bridge_ = nullptr;
  Deliver deliver_;
  bool open_ = false;
  std::vector<shell::BridgeCall> held_;
  shell::Outbox outbox_;  // last: its queued work refers to the members above
};

}  // namespace pallund::win32
