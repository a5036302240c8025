/*
 * Connects the web view's scripts to the command bridge. The constructor injects the page and
 * relay scripts and registers a message handler. Each post is parsed into a BridgeCall and handed
 * to the bridge, while answers and events return through the outbox on the main loop. Calls that
 * arrive before attach and open wait in held_ with their replies until open hands them over in
 * order. A committed load resets the outbox and the listener registry, and the view's destroy
 * signal stops event delivery.
 */
#include "shell/gtk/page_bridge.hpp"

#include "common/panic.hpp"
#include "platform/platform_facts.hpp"
#include "shell/gtk/main_queue.hpp"
#include "shell/local_origin.hpp"
#include "shell/page_messages.hpp"

namespace pallund::gtk {
namespace {

// The script world that holds the message handler; only the relay and the event scripts run in
// it. The handler is window.webkit.messageHandlers.<kHandlerName> there, and nowhere else.
constexpr const char* kBridgeWorld = "pallund-bridge";
// Must match the handler name written inside kPost, or the relay would post to a handler that does
// not exist.
constexpr const char* kHandlerName = "pallund";
constexpr const char* kPost =
    "window.webkit.messageHandlers.pallund.postMessage.bind(window.webkit.messageHandlers.pallund)";

// Top frame only, and only documents at the local origin (any path); no world: the page's own.
void add_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  // The pattern covers every path under the local origin, and the allow list is null-terminated.
  const std::string pattern = shell::local_origin() + "/*";
  const gchar* const allow[] = {pattern.c_str(), nullptr};
  const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  const auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, allow, nullptr)
            : webkit_user_script_new(source.c_str(), frames, time, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // Drops this function's reference once the script has been added to the manager.
  webkit_user_script_unref(script);
}

// One post's reply with the script context its answer value is made in. WebKit objects belong to
// the main thread, so the last owner on any other thread hands the release to it.
class PostReply {
 public:
  PostReply(JSCContext* context, WebKitScriptMessageReply* reply)
      : context_(GObjectRef<JSCContext>::retain(context)),
        reply_(webkit_script_message_reply_ref(reply)) {}
  ~PostReply() { webkit_script_message_reply_unref(reply_); }
  PostReply(const PostReply&) = delete;
  PostReply& operator=(const PostReply&) = delete;

  void answer(const std::string& text) const {
    JSCValue* value = jsc_value_new_string(context_.get(), text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  GObjectRef<JSCContext> context_;
  WebKitScriptMessageReply* reply_;
};

std::shared_ptr<PostReply> hold_reply(JSCValue* value, WebKitScriptMessageReply* reply) {
  // The custom deleter makes the last release happen on the main thread: directly when already
  // there, otherwise by posting the delete to the main queue.
  return std::shared_ptr<PostReply>(new PostReply(jsc_value_get_context(value), reply),
                                    [](PostReply* held) {
                                      if (on_main_thread()) {
                                        delete held;
                                      } else {
                                        post_to_main([held] { delete held; });
                                      }
                                    });
}

// Every post is answered: the reply goes out on the main loop, behind the events sent before it.
shell::Reply answer_through(shell::Outbox& outbox, std::shared_ptr<PostReply> held) {
  // The outbox is captured by reference, so it must outlive every reply. The reply text is built
  // when the reply is called, and only handing it to WebKit waits for the main loop.
  return shell::Reply([&outbox, held = std::move(held)](bool ok, const JsonText& value) {
    outbox.answer([held, text = shell::reply_text(ok, value)] { held->answer(text); });
  });
}

std::string text_of(JSCValue* value) {
  char* text = jsc_value_to_string(value);
  // A null result from the conversion becomes an empty string.
  std::string copy(text ? text : "");
  g_free(text);
  return copy;
}

}  // namespace

PageBridge::PageBridge(std::string window_label, std::shared_ptr<shell::EventRegistry> registry)
    : window_label_(std::move(window_label)),
      registry_(std::move(registry)),
      manager_(GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())),
      outbox_([](std::function<void()> work) { post_to_main(std::move(work)); },
              [this](const std::vector<std::string>& events) { deliver(events); }) {
  // The page script goes into the page's own world, and the relay goes into the bridge world,
  // where the handler is registered below.
  add_script(manager_.get(), shell::page_script(platform::platform_facts()), nullptr);
  add_script(manager_.get(), shell::relay_script(kPost), kBridgeWorld);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect(manager_.get(), signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_.get(), kHandlerName, kBridgeWorld);
}

PageBridge::~PageBridge() {
  g_signal_handlers_disconnect_by_data(manager_.get(), this);
  // view_ still holds a reference, so disconnecting is valid even after GTK has destroyed the
  // widget.
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
}

void PageBridge::attach(WebKitWebView* view, const shell::Bridge* bridge) {
  view_ = GObjectRef<WebKitWebView>::retain(view);
  bridge_ = bridge;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), this);
}

void PageBridge::open() {
  open_ = true;
  // The calls are moved out and held_ is cleared, because a moved-from vector is valid but not
  // guaranteed empty. Since open_ is already true, calls that arrive while these run go straight
  // to the bridge.
  auto held = std::move(held_);
  held_.clear();
  for (auto& call : held) bridge_->handle(std::move(call));
}

void PageBridge::send_event(const std::string& event, const JsonText& payload) {
  // The event text is built on the calling thread, and the outbox passes runs of events to deliver
  // on the main loop.
  outbox_.event(shell::event_text(event, payload));
}

// One script for a run of events, in the relay's world.
void PageBridge::deliver(const std::vector<std::string>& events) {
  if (!view_ || view_destroyed_) return;
  const std::string script = shell::events_script(events);
  // With no callback, the script's result and any error are ignored.
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(),
                                      static_cast<gssize>(script.size()), kBridgeWorld, nullptr,
                                      nullptr, nullptr, nullptr);
}

void PageBridge::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  // The reply wrapper is made first, so every path below answers the post, including the
  // rejections.
  shell::Reply answer = answer_through(outbox_, hold_reply(value, reply));
  if (!jsc_value_is_string(value)) {
    answer.reject("the call could not be read: it is not a text");
    return;
  }
  auto parsed = shell::parse_page_message(text_of(value));
  if (!parsed) {
    answer.reject(parsed.error());
    return;
  }
  shell::BridgeCall call{std::move(parsed->name), std::move(parsed->args), window_label_,
                         parsed->from_local_origin, answer};
  // Before open, or before a bridge is attached, the call waits in held_ together with its reply.
  if (!open_ || !bridge_) {
    held_.push_back(std::move(call));
    return;
  }
  bridge_->handle(std::move(call));
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer self) {
  // An exception from receive becomes a panic instead of unwinding through WebKit's C callback.
  // Returning TRUE tells WebKit that this handler answers through the reply.
  run_guarded([&] { static_cast<PageBridge*>(self)->receive(value, reply); });
  return TRUE;
}

// A new document has none of the old one's listeners.
void PageBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Only the commit marks the point where the new document replaces the old one.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* bridge = static_cast<PageBridge*>(self);
  bridge->outbox_.new_document();
  bridge->registry_->clear();
}

void PageBridge::on_destroy(GtkWidget*, gpointer self) {
  // The flag stops deliver from scripting the destroyed view, while the reference in view_ stays
  // until the bridge is destroyed.
  static_cast<PageBridge*>(self)->view_destroyed_ = true;
}

}  // namespace pallund::gtk
