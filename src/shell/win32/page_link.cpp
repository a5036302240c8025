#include "shell/win32/page_link.hpp"

#include "shell/page_messages.hpp"
#include "shell/win32/page_origin.hpp"

namespace pallund::win32 {
namespace {

constexpr const char* kPost = "window.chrome.webview.postMessage.bind(window.chrome.webview)";

// The host's messages: {"reply": id, "ok": bool, "value": v} or {"event": name, "payload": p}.
constexpr std::string_view kReceive = R"JS(
  window.chrome.webview.addEventListener("message", (message) => {
    const data = message.data;
    if (!data || typeof data !== "object") return;
    if (typeof data.reply === "number") window.__shell._reply(data.reply, data.ok, data.value);
    else if (typeof data.event === "string") window.__shell._event(data.event, data.payload);
  });
)JS";

}  // namespace

PageLink::PageLink(std::string window_label, std::shared_ptr<shell::EventRegistry> registry,
                   WindowQueue& queue)
    : window_label_(std::move(window_label)),
      token_(shell::new_page_token()),
      registry_(std::move(registry)),
      queue_(queue) {}

std::string PageLink::document_script(const platform::PlatformFacts& facts) const {
  const std::string origin = Json(std::string(kPageOrigin)).dump();
  return "if (window === window.top && window.location.origin === " + origin +
         " && window.chrome && window.chrome.webview && !window.__shell) {\n" +
         shell::bridge_script(facts, token_, kPost) + std::string(kReceive) + "}\n";
}

void PageLink::attach(const shell::Bridge* bridge, Deliver deliver) {
  bridge_ = bridge;
  deliver_ = std::move(deliver);
}

void PageLink::open() {
  open_ = true;
  auto held = std::move(held_);
  held_.clear();
  for (auto& call : held) bridge_->handle(std::move(call));
}

void PageLink::new_document() {
  generation_.fetch_add(1);
  registry_->clear();
  // Calls of the old document that wait for `open` have no page to answer any more.
  held_.clear();
}

void PageLink::receive(std::string_view source, std::string_view message) {
  // Anything else cannot have come from the injected script and has no promise to settle.
  if (!bridge_ || !is_page_origin(source)) return;
  auto parsed = shell::parse_page_call(message, token_);
  if (!parsed) return;
  const std::uint64_t generation = generation_.load();
  const std::uint64_t id = parsed->id;
  shell::Reply reply([this, generation, id](bool ok, Json value) {
    send_to(generation, Json{{"reply", id}, {"ok", ok}, {"value", std::move(value)}});
  });
  shell::BridgeCall call{std::move(parsed->name), std::move(parsed->args), window_label_, true,
                         reply};
  if (!open_) {
    held_.push_back(std::move(call));
    return;
  }
  bridge_->handle(std::move(call));
}

void PageLink::send_event(const std::string& event, const Json& payload) {
  send_to(generation_.load(), Json{{"event", event}, {"payload", payload}});
}

// Through the queue even from the window's thread: a reply never overtakes an event that a
// worker queued before it.
void PageLink::send_to(std::uint64_t generation, Json message) {
  queue_.post(
      [this, generation, text = message.dump(-1, ' ', false, Json::error_handler_t::replace)] {
        if (!deliver_ || generation != generation_.load()) return;
        deliver_(text);
      });
}

}  // namespace pallund::win32
