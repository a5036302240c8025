// A test-only stand-in of the WebView2 runtime's EmbeddedBrowserWebView.dll that renders with a
// real browser: every web view is a page of Debian's Chromium on the Linux side, driven over the
// DevTools protocol by relay.mjs, which this library reaches over one socket on 127.0.0.1 (the port
// in PALLUND_STANDIN_RELAY). The launcher finds it through its own runtime loader and the
// documented override, WEBVIEW2_BROWSER_EXECUTABLE_FOLDER. It follows what the WebView2
// reference documents, not what the launcher's window happens to expect.
//
// What it models:
//  - The environment: the completed handler and CreateCoreWebView2Controller's are called later,
//    from the host's message loop on the calling thread, never inside the call;
//    get_BrowserVersionString gives the browser's version; CreateWebResourceResponse makes a
//    response with status, reason, "Name: value" header lines and a content stream.
//  - AddScriptToExecuteOnDocumentCreated: the script runs in every frame of every document created
//    after it was added, before the document's own scripts, after the runtime's own
//    window.chrome.webview (Page.addScriptToEvaluateOnNewDocument, in the order added);
//    RemoveScriptToExecuteOnDocumentCreated.
//  - window.chrome.webview in every frame: postMessage(data) converts data to JSON; from the
//    top-level document it raises WebMessageReceived, get_Source being that document's URI,
//    get_WebMessageAsJson the JSON, TryGetWebMessageAsString the text or E_INVALIDARG for a
//    non-string; a frame's post does not reach it (it would go to the frame's own event).
//    PostWebMessageAsJson / PostWebMessageAsString dispatch a "message" event whose data is the
//    parsed JSON or the text, in the top-level document only, later; a message posted to a
//    document that has gone is dropped.
//  - IsWebMessageEnabled is read when a document is created: in a document created while it was
//    FALSE postMessage throws an Error and PostWebMessageAsJson / AsString fail.
//  - AddWebResourceRequestedFilter (a URI with "*" wildcards and a resource context, ALL matching
//    every context) and RemoveWebResourceRequestedFilter (E_INVALIDARG for one never added):
//    every request of the view that matches raises WebResourceRequested (get_Request with URI,
//    method and headers; get_ResourceContext); the response put there answers the request with
//    its status, reason, headers and content; a request left without one goes to the network.
//  - NavigationStarting for each navigation of the top-level document that makes a request,
//    before WebResourceRequested; put_Cancel(TRUE) cancels it. ExecuteScript runs in the top
//    document and gives the result as JSON ("null" for undefined or an exception).
//  - A window the content opens (window.open, a link to a new window) opens in a browser window of
//    its own, outside the view: none of the view's scripts, filters or handlers see it, as the
//    runtime does when NewWindowRequested is left unhandled.
//  - put_Bounds sizes the page's viewport; put_IsVisible, the settings (developer tools, zoom
//    control, context menus, script dialogs, scripts, web messages, host objects, status bar,
//    error page) are kept and shown to tests by the relay's control (IsScriptEnabled also
//    switches the page's scripts); Close closes the page, and afterwards the view's methods fail
//    with HRESULT_FROM_WIN32(ERROR_INVALID_STATE). The host's end closes its pages.
//
// What it leaves out:
//  - Every event not named above takes its handler and never raises it (NewWindowRequested,
//    ProcessFailed, NavigationCompleted, frame events, focus, zoom, accelerator keys, ...); a
//    deferral, request bodies, the request headers of NavigationStarting, IsUserInitiated and
//    IsRedirected (always FALSE), NavigateToString, history, host objects, CapturePreview and
//    DevTools calls give E_NOTIMPL or nothing.
//  - Developer tools, zoom and context menus are not shown at all (the browser is headless), so
//    their settings are only kept; put_IsVisible does not hide the page from its scripts;
//    MoveFocus and NotifyParentWindowPositionChanged do nothing; script dialogs are accepted.
//  - One environment per process and one view per environment; the user data folder and the
//    environment options are not used (the relay's browser has its own profile).
//  - Frames share the process of their top document (no site isolation), so one DevTools session
//    sees them all; the browser's local-network checks are off, so that pages reach the tests'
//    servers on 127.0.0.1.

#include <windows.h>

#include "com_object.hpp"
#include "event_args.hpp"
#include "relay_link.hpp"
#include "shell/win32/wide_text.hpp"
#include "web_view.hpp"

namespace standin {
namespace {

using pallund::win32::wide;

class Controller final : public ComObject<ICoreWebView2Controller> {
 public:
  explicit Controller(HWND parent) : parent_(parent), view_(make<WebView>()) {}
  WebView* view() const { return view_.Get(); }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override {
    return hand_out(visible_, value);
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    if (closed_) return kClosed;
    visible_ = value ? TRUE : FALSE;
    RelayLink::get().send(Json{{"op", "visible"}, {"visible", visible_ == TRUE}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
    if (!bounds) return E_POINTER;
    *bounds = bounds_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    if (closed_) return kClosed;
    bounds_ = bounds;
    RelayLink::get().send(Json{{"op", "bounds"},
                               {"bounds",
                                {{"left", bounds.left},
                                 {"top", bounds.top},
                                 {"right", bounds.right},
                                 {"bottom", bounds.bottom}}}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override {
    if (!zoom) return E_POINTER;
    *zoom = zoom_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override {
    zoom_ = zoom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override {
    zoom_ = zoom;
    return put_Bounds(bounds);
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
    return closed_ ? kClosed : S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    if (!parent) return E_POINTER;
    *parent = parent_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override {
    parent_ = parent;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    return closed_ ? kClosed : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    if (closed_) return S_OK;
    closed_ = true;
    view_->close();
    RelayLink::get().send(Json{{"op", "close"}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    if (!view) return E_POINTER;
    if (closed_) return kClosed;
    return view_.CopyTo(view);
  }

#define STANDIN_SILENT_EVENT(Name, Handler)                                                \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler*, EventRegistrationToken* token) override { \
    if (!token) return E_POINTER;                                                          \
    token->value = ++tokens_;                                                              \
    return S_OK;                                                                           \
  }                                                                                        \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken) override {               \
    return S_OK;                                                                           \
  }
  STANDIN_SILENT_EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
  STANDIN_SILENT_EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
  STANDIN_SILENT_EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
  STANDIN_SILENT_EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
  STANDIN_SILENT_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
#undef STANDIN_SILENT_EVENT

 private:
  HWND parent_;
  ComPtr<WebView> view_;
  BOOL visible_ = TRUE;
  RECT bounds_{};
  double zoom_ = 1.0;
  bool closed_ = false;
  long long tokens_ = 0;
};

class Environment final : public ComObject<ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    if (!response) return E_POINTER;
    return make<Response>(content, status, reason ? reason : L"", headers ? headers : L"")
        .CopyTo(response);
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    return hand_out(version_, version);
  }
  HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                 EventRegistrationToken* token) override {
    if (!token) return E_POINTER;
    token->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override {
    return S_OK;
  }

  std::wstring version_;
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> created_;
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> controller_done_;
  ComPtr<Controller> controller_;
};

Environment* the_environment = nullptr;  // one per process, kept to its end

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  if (controller_ || controller_done_) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
  controller_done_ = handler;
  controller_ = make<Controller>(parent);
  RelayLink::get().send(Json{{"op", "createView"}});
  return S_OK;
}

// The relay's events, on the window thread.
void on_relay_event(const Json& event) {
  Environment* environment = the_environment;
  const std::string name = event.value("ev", std::string());
  if (name == "hello") {
    environment->version_ = wide(event.value("version", std::string()));
    if (auto created = std::move(environment->created_)) created->Invoke(S_OK, environment);
  } else if (name == "viewCreated" || name == "viewFailed") {
    auto done = std::move(environment->controller_done_);
    if (!done) return;
    if (name == "viewCreated") {
      done->Invoke(S_OK, environment->controller_.Get());
    } else {
      environment->controller_.Reset();
      done->Invoke(E_FAIL, nullptr);
    }
  } else if (name == "end") {
    // The browser is gone: the environment's handler, if it still waits, hears of it.
    if (auto created = std::move(environment->created_)) created->Invoke(E_ABORT, nullptr);
    if (auto done = std::move(environment->controller_done_)) done->Invoke(E_ABORT, nullptr);
  } else if (environment->controller_) {
    environment->controller_->view()->raise(event);
  }
}

}  // namespace
}  // namespace standin

// The entry point the launcher's loader calls (its signature is the loader's).
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool, int, PCWSTR, IUnknown*, IUnknown* handler) {
  using namespace standin;
  if (!handler) return E_POINTER;
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> completed;
  if (FAILED(handler->QueryInterface(IID_PPV_ARGS(&completed)))) return E_NOINTERFACE;
  if (the_environment) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
  RelayLink& link = RelayLink::get();
  if (const HRESULT connected = link.connect(); FAILED(connected)) return connected;
  the_environment = make<Environment>().Detach();
  the_environment->created_ = completed;
  link.on_event(&on_relay_event);
  link.send(Json{{"op", "hello"}});
  return S_OK;
}
