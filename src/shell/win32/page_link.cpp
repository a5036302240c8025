#include "shell/win32/page_link.hpp"

#include "shell/local_origin.hpp"
#include "shell/page_messages.hpp"
#include "shell/win32/page_origin.hpp"

namespace pallund::win32 {
namespace {

// The relay's way to the host: each post is numbered and settled by the host's answer of that
// number only, and only in the document that posted it: a document's posts carry its own random
// key, which the answers bring back (a new document numbers from 1 again, and an answer to the old
// one may still be on its way). Everything it uses is taken before any page script runs; the page
// script and the relay follow in the same function, so their builtins are taken then as well.
constexpr std::string_view kGlue = R"JS((() => {
  const key = window.crypto.getRandomValues(new Uint32Array(4)).join("-");
  const webview = window.chrome.webview;
  const send = webview.postMessage.bind(webview);
  const listen = webview.addEventListener.bind(webview);
  const encode = JSON.stringify;
  const isNumber = Number.isSafeInteger;
  const Wait = Promise;
  const waiting = Object.create(null);
  let next = 1;
  const hostPost = (text) => new Wait((resolve, reject) => {
    const n = next++;
    waiting[n] = resolve;
    try {
      send('{"post":' + n + ',"doc":"' + key + '","text":' + encode(text) + "}");
    } catch (error) {
      delete waiting[n];
      reject(error);
    }
  });
@PAGE@
@RELAY@
  const relay = globalThis.__pallundRelay;
  listen("message", (message) => {
    const data = message.data;
    if (!data || typeof data !== "object") return;
    if (isNumber(data.answer)) {
      if (data.doc !== key) return;
      const settle = waiting[data.answer];
      if (!settle) return;
      delete waiting[data.answer];
      settle(data.text);
    } else if (typeof data.events === "string") {
      relay.events(data.events);
    }
  });
})();
)JS";

// Four decimal 32-bit numbers and their dashes; a longer key is not the glue's.
constexpr std::size_t kDocumentKeyLimit = 43;

void replace_marker(std::string& text, std::string_view marker, const std::string& value) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
}

std::string json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A relay's post with the address of its document as the shared decoder knows the shell's local
// origin: a document of the page's origin is that origin under WebView2's address for it. Any
// other document, whatever address it names, is not of it.
struct RelayText {
  std::string text;
  bool of_page_origin = false;
};

RelayText as_local_document(const std::string& text) {
  Json message = Json::parse(text, nullptr, false);
  if (!message.is_object() || !message.contains("document")) return {text};
  Json& document = message["document"];
  if (!document.is_string()) return {text};
  const std::string address = document.get<std::string>();
  if (!is_page_origin(address)) return {text};
  document = shell::local_url(std::string_view(address).substr(kPageOrigin.size()));
  return {json_text(message), true};
}

}  // namespace

PageLink::PageLink(std::string window_label, std::shared_ptr<shell::EventRegistry> registry,
                   WindowQueue& queue)
    : window_label_(std::move(window_label)),
      registry_(std::move(registry)),
      queue_(queue),
      outbox_([&queue](std::function<void()> work) { queue.post(std::move(work)); },
              [this](const std::vector<std::string>& events) {
                if (deliver_) deliver_(json_text(Json{{"events", shell::events_text(events)}}));
              }) {}

std::string PageLink::document_script(const platform::PlatformFacts& facts) const {
  std::string glue(kGlue);
  replace_marker(glue, "@PAGE@", shell::page_script(facts));
  replace_marker(glue, "@RELAY@", shell::relay_script("hostPost"));
  const std::string origin = Json(std::string(kPageOrigin)).dump();
  return "if (window === window.top && window.location.origin === " + origin +
         " && window.chrome && window.chrome.webview && !window.__shell) {\n" + glue + "}\n";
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
  outbox_.new_document();
  registry_->clear();
  // Calls of the old document that wait for `open` have no page to answer any more.
  held_.clear();
}

void PageLink::receive(std::string_view source, std::string_view message) {
  const Json post = Json::parse(message, nullptr, false);
  // Without its number and its document's key a post has no promise that an answer could settle.
  if (!post.is_object() || !post.contains("post") || !post["post"].is_number_unsigned()) return;
  if (!post.contains("doc") || !post["doc"].is_string() ||
      post["doc"].get_ref<const std::string&>().size() > kDocumentKeyLimit) {
    return;
  }
  const std::uint64_t document = outbox_.document();
  shell::Reply reply([this, document, n = post["post"].get<std::uint64_t>(),
                      doc = post["doc"].get<std::string>()](bool ok, const JsonText& value) {
    const std::string text =
        json_text(Json{{"answer", n}, {"doc", doc}, {"text", shell::reply_text(ok, value)}});
    outbox_.answer([this, document, text] {
      if (deliver_ && document == outbox_.document()) deliver_(text);
    });
  });
  if (!post.contains("text") || !post["text"].is_string()) {
    reply.reject("the call could not be read: it is not a text");
    return;
  }
  const RelayText relayed = as_local_document(post["text"].get<std::string>());
  auto parsed = shell::parse_page_message(relayed.text);
  if (!parsed) {
    reply.reject(parsed.error());
    return;
  }
  shell::BridgeCall call{
      std::move(parsed->name), std::move(parsed->args), window_label_,
      parsed->from_local_origin && relayed.of_page_origin && is_page_origin(source), reply};
  if (!open_ || !bridge_) {
    held_.push_back(std::move(call));
    return;
  }
  bridge_->handle(std::move(call));
}

void PageLink::arrived(std::string source, std::string message) {
  queue_.post([this, document = outbox_.document(), source = std::move(source),
               message = std::move(message)] {
    if (document == outbox_.document()) receive(source, message);
  });
}

void PageLink::send_event(const std::string& event, const JsonText& payload) {
  // The text the relay hands to the page's listeners, as on every backend.
  outbox_.event(shell::event_text(event, payload));
}

}  // namespace pallund::win32
