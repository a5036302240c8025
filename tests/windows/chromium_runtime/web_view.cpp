/*
 * Carries out the web view's COM calls by sending JSON "op" calls to the relay, and turns the
 * relay's events into the host's event callbacks. Handlers are kept in maps keyed by their
 * registration token. Tokens, silent-event tokens and ExecuteScript ids are all drawn from
 * next_token_. raise() runs on the window thread. For navigations and resource requests it builds
 * the args object, calls a snapshot of the handlers, and then answers the relay under the event's
 * "id". After close(), most calls return kClosed, but "document" and "source" events are still
 * recorded.
 */
#include "web_view.hpp"

#include <vector>

#include "event_args.hpp"
#include "shell/win32/wide_text.hpp"

namespace standin {
namespace {

using pallund::win32::utf8;
using pallund::win32::wide;

// Gives an empty string when the key is missing or its value is not a string, so callers never
// convert a non-string.
std::string text_of(const Json& event, const char* key) {
  const auto found = event.find(key);
  return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Handlers may add or remove handlers while they run: raise to the ones registered before.
template <class Handlers>
auto snapshot(const Handlers& handlers) {
  // The copied ComPtrs keep every handler alive through its call, even if it removes itself or
  // others meanwhile.
  std::vector<typename Handlers::mapped_type> list;
  for (const auto& [token, handler] : handlers) list.push_back(handler);
  return list;
}

// Each token takes the counter's current value, and the counter then advances, so tokens from all
// maps share one sequence.
template <class Handler>
HRESULT add(std::map<long long, ComPtr<Handler>>& handlers, long long& next, Handler* handler,
            EventRegistrationToken* token) {
  if (!handler || !token) return E_POINTER;
  token->value = next++;
  handlers.emplace(token->value, handler);
  return S_OK;
}

}  // namespace

// Every op that depends on the view goes through here and fails with kClosed once the view is
// closed.
HRESULT WebView::call(const Json& call) {
  if (closed_) return kClosed;
  RelayLink::get().send(call);
  return S_OK;
}

// Hands out a token for an event that is never raised; nothing keeps the handler.
HRESULT WebView::silent(EventRegistrationToken* token) {
  if (!token) return E_POINTER;
  if (closed_) return kClosed;
  token->value = next_token_++;
  return S_OK;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  if (!settings) return E_POINTER;
  if (closed_) return kClosed;
  return settings_.CopyTo(settings);
}

HRESULT WebView::get_Source(LPWSTR* uri) {
  if (closed_) return kClosed;
  return hand_out(source_, uri);
}

// A null URI is rejected before the closed check done in call().
HRESULT WebView::Navigate(LPCWSTR uri) {
  if (!uri) return E_INVALIDARG;
  return call(Json{{"op", "navigate"}, {"uri", utf8(uri)}});
}

HRESULT WebView::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                        EventRegistrationToken* token) {
  if (closed_) return kClosed;
  return add(navigation_handlers_, next_token_, h, token);
}
// Removing an unknown token, or removing after close, still returns S_OK.
HRESULT WebView::remove_NavigationStarting(EventRegistrationToken token) {
  navigation_handlers_.erase(token.value);
  return S_OK;
}
HRESULT WebView::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                        EventRegistrationToken* token) {
  if (closed_) return kClosed;
  return add(message_handlers_, next_token_, h, token);
}
HRESULT WebView::remove_WebMessageReceived(EventRegistrationToken token) {
  message_handlers_.erase(token.value);
  return S_OK;
}
HRESULT WebView::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                          EventRegistrationToken* token) {
  if (closed_) return kClosed;
  return add(resource_handlers_, next_token_, h, token);
}
HRESULT WebView::remove_WebResourceRequested(EventRegistrationToken token) {
  resource_handlers_.erase(token.value);
  return S_OK;
}

// Sends the whole filter list every time, so the relay replaces its list rather than merging.
void WebView::send_filters() {
  Json list = Json::array();
  for (const auto& [uri, context] : filters_) {
    list.push_back(Json{{"uri", utf8(uri)}, {"context", context}});
  }
  call(Json{{"op", "filters"}, {"filters", list}});
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!uri) return E_INVALIDARG;
  if (closed_) return kClosed;
  // filters_ allows duplicates, so adding the same URI and context twice leaves two entries, and
  // each needs its own removal.
  filters_.emplace(uri, static_cast<int>(context));
  send_filters();
  return S_OK;
}

// Documented: removing a filter that was never added fails with E_INVALIDARG.
HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!uri) return E_INVALIDARG;
  if (closed_) return kClosed;
  // Only the first entry with a matching context is erased. The loop returns at once, so the
  // invalidated iterator is never used.
  for (auto [it, end] = filters_.equal_range(uri); it != end; ++it) {
    if (it->second == static_cast<int>(context)) {
      filters_.erase(it);
      send_filters();
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// The script is registered before any later call reaches the relay (the link keeps the order);
// the handler hears of it later, from the message loop, as from the runtime.
HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (!script) return E_INVALIDARG;
  if (closed_) return kClosed;
  // The id is a decimal string from the view's own script counter. The same string goes to the
  // relay and, later, to the handler.
  const std::wstring id = std::to_wstring(next_script_++);
  RelayLink::get().send(Json{{"op", "addScript"}, {"id", utf8(id)}, {"source", utf8(script)}});
  if (handler) {
    // The extra reference keeps the handler alive until the queued call runs.
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> keep(handler);
    RelayLink::get().later([keep, id] { keep->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

// An unknown id is still sent and returns S_OK; the relay decides what to do with it.
HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  if (!id) return E_INVALIDARG;
  return call(Json{{"op", "removeScript"}, {"id", utf8(id)}});
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* h) {
  if (!script) return E_INVALIDARG;
  if (closed_) return kClosed;
  // Without a handler the id is still sent, and the result that comes back finds no map entry and
  // is dropped.
  const long long id = next_token_++;
  if (h) script_results_.emplace(id, h);
  return call(Json{{"op", "executeScript"}, {"id", id}, {"source", utf8(script)}});
}

// The setting as the current document was created with it decides; a document made while it was
// off gets nothing.
HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  if (!json) return E_INVALIDARG;
  if (closed_) return kClosed;
  // document_messages_ is the value from the last "document" event.
  if (!document_messages_) return E_ACCESSDENIED;
  // Parsing and then dumping again normalises the text: L"{ \"a\" : 1 }" is sent as "{\"a\":1}",
  // and text that does not parse gives E_INVALIDARG.
  const Json parsed = Json::parse(utf8(json), nullptr, false);
  if (parsed.is_discarded()) return E_INVALIDARG;
  return call(Json{{"op", "post"}, {"json", parsed.dump()}});
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (!text) return E_INVALIDARG;
  if (closed_) return kClosed;
  if (!document_messages_) return E_ACCESSDENIED;
  return call(Json{{"op", "post"}, {"text", utf8(text)}});
}

void WebView::raise(const Json& event) {
  const std::string name = text_of(event, "ev");
  // An event without "webMessages" counts as enabled.
  if (name == "document") {
    document_messages_ = event.value("webMessages", true);
  } else if (name == "source") {
    source_ = wide(text_of(event, "uri"));
  } else if (closed_) {
    return;
  } else if (name == "message") {
    message(event);
  } else if (name == "navigationStarting") {
    navigation_starting(event);
  } else if (name == "request") {
    resource_requested(event);
  } else if (name == "scriptResult") {
    // The handler is copied before its entry is erased, so the erase cannot release it before
    // Invoke. Each result is delivered at most once.
    const auto found = script_results_.find(event.value("id", 0LL));
    if (found == script_results_.end()) return;
    const ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> handler = found->second;
    script_results_.erase(found);
    handler->Invoke(S_OK, wide(text_of(event, "json")).c_str());
  }
}

void WebView::message(const Json& event) {
  const auto text = event.find("text");
  // "text" is present as a string only when the page posted a string.
  const bool is_text = text != event.end() && text->is_string();
  const auto args = make<MessageArgs>(wide(text_of(event, "source")), wide(text_of(event, "json")),
                                      is_text, is_text ? wide(text->get<std::string>()) : L"");
  for (const auto& handler : snapshot(message_handlers_)) handler->Invoke(this, args.Get());
}

void WebView::navigation_starting(const Json& event) {
  const auto args = make<NavigationArgs>(wide(text_of(event, "uri")), next_navigation_++);
  for (const auto& handler : snapshot(navigation_handlers_)) handler->Invoke(this, args.Get());
  // The answer is sent only after every handler has run, with the cancel flag as the handlers left
  // it.
  RelayLink::get().send(
      Json{{"op", "answer"}, {"id", event.value("id", 0)}, {"cancel", args->cancelled()}});
}

void WebView::resource_requested(const Json& event) {
  HeaderList headers;
  // Header values that are not strings are skipped rather than converted.
  if (const auto given = event.find("headers"); given != event.end() && given->is_object()) {
    for (const auto& [name, value] : given->items()) {
      if (value.is_string()) headers.emplace_back(wide(name), wide(value.get<std::string>()));
    }
  }
  const auto request = make<Request>(wide(text_of(event, "uri")), wide(text_of(event, "method")),
                                     std::move(headers));
  const auto args = make<ResourceArgs>(
      request, static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(event.value("context", 16)));
  for (const auto& handler : snapshot(resource_handlers_)) handler->Invoke(this, args.Get());
  Json answer{{"op", "answer"}, {"id", event.value("id", 0)}};
  // Without a response (or with one whose content cannot be read) the request goes on.
  if (args->response()) {
    Json response = args->response()->answer();
    // A null answer() means the content could not be read, so the answer carries no "response"
    // key.
    if (!response.is_null()) answer["response"] = std::move(response);
  }
  RelayLink::get().send(answer);
}

}  // namespace standin
