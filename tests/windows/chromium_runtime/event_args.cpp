#include "event_args.hpp"

#include <wincrypt.h>

#include <algorithm>
#include <cwctype>

#include "shell/win32/wide_text.hpp"

namespace standin {
namespace {

using pallund::win32::utf8;

// The identity of the stand-in's own response, so that put_Response takes no other object.
constexpr GUID kOwnResponse = {
    0x5d1a43e2, 0x7c0b, 0x4f31, {0x9a, 0x61, 0x2b, 0x8e, 0x40, 0x1f, 0xd3, 0x77}};
// A response's content is read whole before the browser gets it.
constexpr ULONGLONG kMaxContent = 256ull * 1024 * 1024;

// A null name never matches. Lengths must be equal, and each character pair is compared after
// towlower.
bool same_name(const std::wstring& a, LPCWSTR b) {
  if (!b) return false;
  const std::wstring other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Header values of one name are joined as HTTP joins them.
HRESULT header_value(const HeaderList& headers, LPCWSTR name, LPWSTR* value) {
  // Two "Accept" entries "a" and "b" give "a, b". With no match, *value is left untouched and
  // ERROR_NOT_FOUND is returned.
  std::wstring joined;
  bool found = false;
  for (const auto& [key, text] : headers) {
    if (!same_name(key, name)) continue;
    if (found) joined += L", ";
    joined += text;
    found = true;
  }
  if (!found) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return hand_out(joined, value);
}

HRESULT header_present(const HeaderList& headers, LPCWSTR name, BOOL* contains) {
  return hand_out(std::any_of(headers.begin(), headers.end(),
                              [&](const auto& header) { return same_name(header.first, name); }),
                  contains);
}

// The first call only asks for the size, which includes the terminator. The second call writes the
// text and reports its length without the terminator, so the resize drops it.
std::string base64(const std::string& bytes) {
  if (bytes.empty()) return {};
  DWORD size = 0;
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &size);
  std::string text(size, '\0');
  CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, text.data(), &size);
  text.resize(size);
  return text;
}

}  // namespace

// Splits on LF, drops one trailing CR, skips lines without a colon or with a colon first, and
// strips only leading spaces from the value. For example, "Content-Type:  text/html\r\n" gives
// ("Content-Type", "text/html").
HeaderList parse_headers(const std::wstring& text) {
  HeaderList headers;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    const std::size_t colon = line.find(L':');
    if (colon != std::wstring::npos && colon > 0) {
      std::size_t value = colon + 1;
      while (value < line.size() && line[value] == L' ') ++value;
      headers.emplace_back(line.substr(0, colon), line.substr(value));
    }
    // On the last line end equals the text size, so start passes it and the loop ends.
    start = end + 1;
  }
  return headers;
}

HRESULT MessageArgs::get_Source(LPWSTR* source) {
  return hand_out(source_, source);
}
HRESULT MessageArgs::get_WebMessageAsJson(LPWSTR* json) {
  return hand_out(json_, json);
}
// Documented: E_INVALIDARG when the message is not a string.
HRESULT MessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
  // For a non-text message, a given out pointer is cleared before the error is returned.
  if (!is_text_) {
    if (text) *text = nullptr;
    return E_INVALIDARG;
  }
  return hand_out(text_, text);
}

HRESULT NavigationArgs::get_Uri(LPWSTR* uri) {
  return hand_out(uri_, uri);
}
HRESULT NavigationArgs::get_IsUserInitiated(BOOL* value) {
  // Navigations here are never user-initiated or redirected.
  return hand_out(FALSE, value);
}
HRESULT NavigationArgs::get_IsRedirected(BOOL* value) {
  return hand_out(FALSE, value);
}
// The out pointer is cleared even though the call is not implemented.
HRESULT NavigationArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) {
  if (headers) *headers = nullptr;
  return E_NOTIMPL;
}
HRESULT NavigationArgs::get_Cancel(BOOL* cancel) {
  return hand_out(cancel_, cancel);
}
HRESULT NavigationArgs::put_Cancel(BOOL cancel) {
  cancel_ = cancel;
  return S_OK;
}
HRESULT NavigationArgs::get_NavigationId(UINT64* id) {
  if (!id) return E_POINTER;
  *id = id_;
  return S_OK;
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return header_value(headers_, name, value);
}
HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* contains) {
  return header_present(headers_, name, contains);
}
// All entries of that name, in any case, are removed first, so the new value is the only one and
// sits at the end of the list.
HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_INVALIDARG;
  RemoveHeader(name);
  headers_.emplace_back(name, value);
  return S_OK;
}
HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  std::erase_if(headers_, [&](const auto& header) { return same_name(header.first, name); });
  return S_OK;
}

// A request without a body (the stand-in does not pass request bodies on) has no content stream.
HRESULT Request::get_Content(IStream** content) {
  if (!content) return E_POINTER;
  *content = nullptr;
  return S_OK;
}
HRESULT Request::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
  if (!headers) return E_POINTER;
  // CopyTo adds a reference for the caller; E_POINTER covers a null out pointer.
  return headers_.CopyTo(headers);
}

// Duplicate names are kept here, unlike in SetHeader; GetHeader then joins them.
HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_INVALIDARG;
  headers_.emplace_back(name, value);
  return S_OK;
}
HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* contains) {
  return header_present(headers_, name, contains);
}
HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return header_value(headers_, name, value);
}

// headers is raw header text in the form parse_headers reads.
Response::Response(IStream* content, int status, std::wstring reason, const std::wstring& headers)
    : content_(content),
      status_(status),
      reason_(std::move(reason)),
      headers_(make<ResponseHeaders>(parse_headers(headers))) {}

// For the private identifier this returns the Response itself rather than an interface pointer,
// and only put_Response asks for it. AddRef balances the release by the caller's ComPtr.
HRESULT Response::QueryInterface(REFIID iid, void** out) {
  if (out && iid == kOwnResponse) {
    *out = this;
    AddRef();
    return S_OK;
  }
  return ComObject::QueryInterface(iid, out);
}
HRESULT Response::get_Content(IStream** content) {
  if (!content) return E_POINTER;
  *content = content_.Get();
  // A response without content returns null with S_OK.
  if (*content) (*content)->AddRef();
  return S_OK;
}
HRESULT Response::put_Content(IStream* content) {
  content_ = content;
  return S_OK;
}
HRESULT Response::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
  if (!headers) return E_POINTER;
  return headers_.CopyTo(headers);
}
HRESULT Response::get_StatusCode(int* status) {
  if (!status) return E_POINTER;
  *status = status_;
  return S_OK;
}
HRESULT Response::put_StatusCode(int status) {
  status_ = status;
  return S_OK;
}
HRESULT Response::get_ReasonPhrase(LPWSTR* reason) {
  return hand_out(reason_, reason);
}
HRESULT Response::put_ReasonPhrase(LPCWSTR reason) {
  reason_ = reason ? reason : L"";
  return S_OK;
}

// Reads in 64 KiB chunks until Read yields zero bytes. A failed read, or more than 256 MiB once a
// chunk has been added, makes the result JSON null.
Json Response::answer() const {
  std::string bytes;
  if (content_) {
    char chunk[65536];
    for (;;) {
      ULONG got = 0;
      const HRESULT read = content_->Read(chunk, sizeof chunk, &got);
      if (FAILED(read)) return nullptr;
      if (got == 0) break;
      bytes.append(chunk, got);
      if (bytes.size() > kMaxContent) return nullptr;
    }
  }
  std::string headers;
  // Headers are rebuilt as "name: value\r\n" lines in UTF-8, in list order.
  for (const auto& [name, value] : headers_->list())
    headers += utf8(name) + ": " + utf8(value) + "\r\n";
  // The body is an empty string when there is no content.
  return Json{{"status", status_},
              {"reason", utf8(reason_)},
              {"headers", headers},
              {"body", base64(bytes)}};
}

HRESULT ResourceArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  if (!request) return E_POINTER;
  return request_.CopyTo(request);
}
HRESULT ResourceArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
  if (!response) return E_POINTER;
  *response = response_.Get();
  if (*response) (*response)->AddRef();
  return S_OK;
}
// A null response clears the current one. A foreign object yields E_INVALIDARG and leaves the
// current response unchanged.
HRESULT ResourceArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  ComPtr<Response> own;
  if (response && FAILED(response->QueryInterface(kOwnResponse,
                                                  reinterpret_cast<void**>(own.GetAddressOf())))) {
    return E_INVALIDARG;
  }
  // The copy adds a reference, and own releases the one taken by QueryInterface when the method
  // returns.
  response_ = own;
  return S_OK;
}
HRESULT ResourceArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  if (!context) return E_POINTER;
  *context = context_;
  return S_OK;
}

}  // namespace standin
