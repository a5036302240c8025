/*
 * Declares a webview object and its settings object that pass their calls as JSON to a page
 * through RelayLink, and turn that page's JSON events back into handler calls. Settings keeps nine
 * BOOL flags, all TRUE at start. A put stores the flag and sends a "settings" op carrying only
 * that flag, while a get hands the stored value back. WebView builds one Settings when it is
 * constructed, keeps handlers in maps keyed by registration tokens, and takes incoming events
 * through raise. close only sets a flag: it releases no handler.
 */
#pragma once
// The stand-in's ICoreWebView2 and its settings: each call goes to the relay's page; the page's
// events come back through the link and are raised here, on the host's window thread.

#include <map>
#include <string>

#include "com_object.hpp"
#include "relay_link.hpp"

namespace standin {

// After Close, the reference says, the objects' methods fail with this.
inline const HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// Each setting lives only in this object until put sends it, so a get never asks the page.
class Settings final : public ComObject<ICoreWebView2Settings> {
 public:
// put turns any nonzero BOOL into TRUE so the stored flag and the JSON bool agree. For example
// put_IsScriptEnabled(5) stores TRUE and sends
// {"op":"settings","settings":{"IsScriptEnabled":true}}. It sends on every put, even when the
// value does not change.
#define STANDIN_SETTING(Name)                                                                  \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {                                 \
    return hand_out(Name##_, value);                                                           \
  }                                                                                            \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                                  \
    Name##_ = value ? TRUE : FALSE;                                                            \
    RelayLink::get().send(Json{{"op", "settings"}, {"settings", {{#Name, Name##_ == TRUE}}}}); \
    return S_OK;                                                                               \
  }
  // Each entry expands to an overriding get_/put_ pair, so a name that ICoreWebView2Settings lacks
  // fails to compile, and each entry needs a field spelled Name plus an underscore below.
  STANDIN_SETTING(IsScriptEnabled)
  STANDIN_SETTING(IsWebMessageEnabled)
  STANDIN_SETTING(AreDefaultScriptDialogsEnabled)
  STANDIN_SETTING(IsStatusBarEnabled)
  STANDIN_SETTING(AreDevToolsEnabled)
  STANDIN_SETTING(AreDefaultContextMenusEnabled)
  STANDIN_SETTING(AreHostObjectsAllowed)
  STANDIN_SETTING(IsZoomControlEnabled)
  STANDIN_SETTING(IsBuiltInErrorPageEnabled)
#undef STANDIN_SETTING

 private:
  // One field per STANDIN_SETTING entry, named to match the macro's pasted Name##_, all starting
  // TRUE.
  BOOL IsScriptEnabled_ = TRUE, IsWebMessageEnabled_ = TRUE, AreDefaultScriptDialogsEnabled_ = TRUE,
       IsStatusBarEnabled_ = TRUE, AreDevToolsEnabled_ = TRUE,
       AreDefaultContextMenusEnabled_ = TRUE, AreHostObjectsAllowed_ = TRUE,
       IsZoomControlEnabled_ = TRUE, IsBuiltInErrorPageEnabled_ = TRUE;
};

class WebView final : public ComObject<ICoreWebView2> {
 public:
  // The Settings object exists from construction on, before any interface call arrives.
  WebView() : settings_(make<Settings>()) {}
  // An event of the relay's page.
  void raise(const Json& event);
  // Sets the flag only; the handler maps keep their entries and references.
  void close() { closed_ = true; }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* h, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE
  RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* h) override;
  // Reload and Stop both go through call with a JSON object that holds only the op name.
  HRESULT STDMETHODCALLTYPE Reload() override { return call(Json{{"op", "reload"}}); }
  HRESULT STDMETHODCALLTYPE Stop() override { return call(Json{{"op", "stop"}}); }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;

  // Events the stand-in never raises take their handlers and keep silent.
#define STANDIN_SILENT_EVENT(Name, Handler)                                                \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler*, EventRegistrationToken* token) override { \
    return silent(token);                                                                  \
  }                                                                                        \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken) override {               \
    return S_OK;                                                                           \
  }
  // Each add_ below drops its handler and only fills the token through silent. Each remove_
  // returns S_OK for any token, even one it never issued.
  STANDIN_SILENT_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  STANDIN_SILENT_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
  STANDIN_SILENT_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
  STANDIN_SILENT_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STANDIN_SILENT_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  STANDIN_SILENT_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  STANDIN_SILENT_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  STANDIN_SILENT_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  STANDIN_SILENT_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  STANDIN_SILENT_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  STANDIN_SILENT_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  STANDIN_SILENT_EVENT(ContainsFullScreenElementChanged,
                       ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  STANDIN_SILENT_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
#undef STANDIN_SILENT_EVENT

  // What the stand-in leaves out.
  HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                           ICoreWebView2CapturePreviewCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32*) override {
    return E_NOTIMPL;
  }
  // Always FALSE, which matches GoBack and GoForward returning E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override {
    return hand_out(FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override {
    return hand_out(FALSE, value);
  }
  HRESULT STDMETHODCALLTYPE GoBack() override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GoForward() override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE
  GetDevToolsProtocolEventReceiver(LPCWSTR, ICoreWebView2DevToolsProtocolEventReceiver**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override {
    return hand_out(FALSE, value);
  }

 private:
  HRESULT call(const Json& call);
  HRESULT silent(EventRegistrationToken* token);
  void message(const Json& event);
  void navigation_starting(const Json& event);
  void resource_requested(const Json& event);
  void send_filters();

  // Holds a reference to the Settings made in the constructor for the WebView's lifetime.
  ComPtr<Settings> settings_;
  bool closed_ = false;
  bool document_messages_ = true;
  // Starts as about:blank before any navigation changes it.
  std::wstring source_ = L"about:blank";
  // Counts up from 1; the handler maps below are keyed by these long long tokens.
  long long next_token_ = 1;
  UINT64 next_navigation_ = 1;
  int next_script_ = 1;
  // ComPtr values hold a reference to each registered handler until its entry is erased.
  std::map<long long, ComPtr<ICoreWebView2NavigationStartingEventHandler>> navigation_handlers_;
  std::map<long long, ComPtr<ICoreWebView2WebMessageReceivedEventHandler>> message_handlers_;
  std::map<long long, ComPtr<ICoreWebView2WebResourceRequestedEventHandler>> resource_handlers_;
  // ExecuteScript completion handlers, kept under a key until their result can be delivered.
  std::map<long long, ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>> script_results_;
  // A multimap, so the same URI can be held several times, with the same context or with different
  // ones, and one removal must pick a single entry.
  std::multimap<std::wstring, int> filters_;
};

}  // namespace standin
