#include "shell/gtk/page_bridge.hpp"

#include "common/panic.hpp"
#include "platform/platform_facts.hpp"
#include "shell/gtk/main_queue.hpp"
#include "shell/local_origin.hpp"
#include "shell/page_messages.hpp"

namespace pallund::gtk {
namespace {

// The name under which the page posts its calls (window.webkit.messageHandlers.<name>).
constexpr const char* kMessageHandlerName = "pallund";
constexpr const char* kPost =
    "window.webkit.messageHandlers.pallund.postMessage.bind(window.webkit.messageHandlers.pallund)";

}  // namespace

PageBridge::PageBridge(std::string window_label, std::shared_ptr<shell::EventRegistry> registry)
    : window_label_(std::move(window_label)),
      token_(shell::new_page_token()),
      registry_(std::move(registry)) {
  manager_ = webkit_user_content_manager_new();
  const std::string script = shell::bridge_script(platform::platform_facts(), token_, kPost);
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager_, user_script);
  webkit_user_script_unref(user_script);
  const std::string signal = std::string("script-message-received::") + kMessageHandlerName;
  g_signal_connect(manager_, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler(manager_, kMessageHandlerName);
}

void PageBridge::attach(WebKitWebView* view, const shell::Bridge* bridge) {
  view_ = view;
  bridge_ = bridge;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), this);
}

void PageBridge::open() {
  open_ = true;
  auto held = std::move(held_);
  held_.clear();
  for (auto& call : held) bridge_->handle(std::move(call));
}

void PageBridge::send(std::string script) {
  send_to(generation_.load(), std::move(script));
}

void PageBridge::send_to(std::uint64_t generation, std::string script) {
  post_to_main([this, generation, script = std::move(script)] {
    if (!view_ || generation != generation_.load()) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

void PageBridge::receive(const std::string& message) {
  auto parsed = shell::parse_page_call(message, token_);
  // Only the injected script posts here; anything it could not have sent has no promise to settle.
  if (!parsed || !bridge_) return;
  const std::uint64_t generation = generation_.load();
  const std::uint64_t id = parsed->id;
  shell::Reply reply([this, generation, id](bool ok, Json value) {
    send_to(generation, shell::reply_script(id, ok, value));
  });
  const char* uri = webkit_web_view_get_uri(view_);
  shell::BridgeCall call{std::move(parsed->name), std::move(parsed->args), window_label_,
                         uri && shell::is_local_origin(uri), reply};
  if (!open_) {
    held_.push_back(std::move(call));
    return;
  }
  bridge_->handle(std::move(call));
}

void PageBridge::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                            gpointer self) {
  run_guarded([&] {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    char* text = jsc_value_to_string(value);
    std::string message(text ? text : "");
    g_free(text);
    static_cast<PageBridge*>(self)->receive(message);
  });
}

// A new document has none of the old one's promises or listeners.
void PageBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* bridge = static_cast<PageBridge*>(self);
  bridge->generation_.fetch_add(1);
  bridge->registry_->clear();
}

void PageBridge::on_destroy(GtkWidget*, gpointer self) {
  static_cast<PageBridge*>(self)->view_ = nullptr;
}

}  // namespace pallund::gtk
