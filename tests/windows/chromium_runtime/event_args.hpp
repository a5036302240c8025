/*
 * These are the COM objects that the web view builds for the host's event handlers, plus the
 * response the host returns. For each relay event, the web view fills one of these objects, passes
 * it to every registered handler, and then reads it back. It reads NavigationArgs through
 * cancelled() and ResourceArgs through response(); a Response turns itself into the relay's JSON
 * through answer(). Request owns its RequestHeaders and Response owns its ResponseHeaders, so a
 * handler reaches the headers only through those objects. The headers objects keep "Name, value"
 * pairs in the order they were given.
 */
#pragma once
// The objects the stand-in hands to the host's event handlers, and the response the host makes.

#include <string>
#include <utility>
#include <vector>

#include "com_object.hpp"
#include "relay_link.hpp"

namespace standin {

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Built from a relay "message" event. is_text_ records whether the page posted a string; text_
// carries content only when it did, and is empty otherwise.
class MessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::wstring source, std::wstring json, bool is_text, std::wstring text)
      : source_(std::move(source)),
        json_(std::move(json)),
        is_text_(is_text),
        text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

 private:
  // source_ is the posting document's URI. json_ is the message as JSON text, kept as the relay
  // sent it.
  std::wstring source_, json_;
  bool is_text_;
  std::wstring text_;
};

// The handlers share one instance, so a put_Cancel from any handler is seen by the handlers that
// run after it and by the web view once they are done.
class NavigationArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  // id_ comes from the web view's own navigation counter and is unrelated to the relay's request
  // id.
  NavigationArgs(std::wstring uri, UINT64 id) : uri_(std::move(uri)), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
  // The web view reads this after every handler has run and sends it back as the navigation's
  // answer. The last put_Cancel wins, so a handler can undo an earlier cancel.
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  UINT64 id_;
  BOOL cancel_ = FALSE;
};

// The pairs come from a JSON object, so at construction no two pairs share a name.
class RequestHeaders final : public ComObject<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  // Enumeration is not provided; only lookup by name and edits by name are available.
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR,
                                       ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }

 private:
  HeaderList headers_;
};

// Only the getters work, because each put_ returns E_NOTIMPL; the URI and method stay as the relay
// reported them.
class Request final : public ComObject<ICoreWebView2WebResourceRequest> {
 public:
  // The headers object is made once here, so every reader of this request shares the same one.
  Request(std::wstring uri, std::wstring method, HeaderList headers)
      : uri_(std::move(uri)),
        method_(std::move(method)),
        headers_(make<RequestHeaders>(std::move(headers))) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    return hand_out(method_, method);
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  std::wstring uri_, method_;
  ComPtr<RequestHeaders> headers_;
};

// Holds the headers the host gives for a response, starting with those parsed from its header
// text.
class ResponseHeaders final : public ComObject<ICoreWebView2HttpResponseHeaders> {
 public:
  explicit ResponseHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR,
                                       ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  // Read by Response::answer to write the "Name: value" lines.
  const HeaderList& list() const { return headers_; }

 private:
  HeaderList headers_;
};

// Made by the environment's CreateWebResourceResponse, with a null reason or header text replaced
// by an empty string before it gets here.
class Response final : public ComObject<ICoreWebView2WebResourceResponse> {
 public:
  // headers is the host's "Name: value" text, which goes through parse_headers into the
  // ResponseHeaders.
  Response(IStream* content, int status, std::wstring reason, const std::wstring& headers);
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // What the relay answers the browser with: status, reason, "Name: value" lines, the content
  // read to its end as base64; null when the content cannot be read.
  Json answer() const;

 private:
  // The content is read to its end only when answer() runs, after the handlers return, not when it
  // is set.
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  ComPtr<ResponseHeaders> headers_;
};

// context_ is the relay's "context" value cast to the enumeration without a range check; 16 is
// used when the event has none.
class ResourceArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  ResourceArgs(ComPtr<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : request_(std::move(request)), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;
  // Null until a handler calls put_Response. The web view checks this after all handlers have run,
  // and a null response lets the request go to the network.
  const ComPtr<Response>& response() const { return response_; }

 private:
  ComPtr<Request> request_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  ComPtr<Response> response_;
};

// "Name: value" lines, as the host writes them for a response.
HeaderList parse_headers(const std::wstring& text);

}  // namespace standin
