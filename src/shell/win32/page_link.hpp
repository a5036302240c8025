#pragma once
// The web view's end of the command bridge on WebView2, without WebView2 itself: the page's calls
// arrive as web messages and go to the shell's Bridge; replies and events go back as web
// messages, in order, to the document that made the call.
//
// Only the page's origin is trusted: the injected script defines window.__shell in the top frame
// of a document of that origin only, every message's source must be of that origin, and it must
// carry the run's token, which only that script holds.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_facts.hpp"
#include "shell/bridge.hpp"
#include "shell/event_extension.hpp"
#include "shell/win32/window_queue.hpp"

namespace pallund::win32 {

class PageLink {
 public:
  // Runs on the window's thread and hands one JSON text to the page's top document.
  using Deliver = std::function<void(const std::string& json)>;

  PageLink(std::string window_label, std::shared_ptr<shell::EventRegistry> registry,
           WindowQueue& queue);
  PageLink(const PageLink&) = delete;
  PageLink& operator=(const PageLink&) = delete;

  // The script to add to every new document.
  std::string document_script(const platform::PlatformFacts& facts) const;

  // Window thread. Calls that arrive before `open` are held back until then.
  void attach(const shell::Bridge* bridge, Deliver deliver);
  void open();

  // Window thread: a new top document starts; it has none of the old one's promises or
  // listeners, and nothing meant for the old one reaches it.
  void new_document();

  // Window thread: one web message, with the address of the document that posted it.
  void receive(std::string_view source, std::string_view message);

  // Any thread: an event for the page's listeners as the page is now.
  void send_event(const std::string& event, const Json& payload);

 private:
  void send_to(std::uint64_t generation, Json message);

  std::string window_label_;
  std::string token_;
  std::shared_ptr<shell::EventRegistry> registry_;
  WindowQueue& queue_;
  const shell::Bridge* bridge_ = nullptr;
  Deliver deliver_;
  bool open_ = false;
  std::vector<shell::BridgeCall> held_;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace pallund::win32
