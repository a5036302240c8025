/*
 * Decides what the web view's handlers do. Each resource request is answered from the asset set
 * through an in-memory stream. A new window's address is sent to this window, the system browser
 * or nowhere. A failed runtime process leads to no action, a reload, or the end of the program.
 */
#include "shell/win32/page_guards.hpp"

#include <shlwapi.h>
#include <wrl/client.h>

#include <string>

#include "common/text.hpp"
#include "shell/win32/page_origin.hpp"
#include "shell/win32/resource_answer.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

using Microsoft::WRL::ComPtr;

std::string request_address(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR uri = nullptr;
  // A request or address that cannot be read gives an empty address, which is passed to
  // answer_resource like any other.
  if (FAILED(args->get_Request(&request)) || !request || FAILED(request->get_Uri(&uri))) return {};
  std::string address = uri ? utf8(uri) : std::string();
  CoTaskMemFree(uri);
  return address;
}

bool has_control_characters(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // C0 controls and DEL count; bytes of 0x80 and above, as in UTF-8 text, do not.
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

void answer_request(ICoreWebView2Environment* environment, shell::AssetSet assets,
                    ICoreWebView2WebResourceRequestedEventArgs* args) {
  const ResourceAnswer answer = answer_resource(assets, request_address(args));
  ComPtr<IStream> content;
  // SHCreateMemStream copies the body into the stream. The length is narrowed to UINT for the
  // call.
  content.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                   static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (content) {
    environment->CreateWebResourceResponse(content.Get(), answer.status,
                                           wide(answer.reason).c_str(),
                                           wide(answer.headers).c_str(), &response);
  }
  if (!response) {
    // Any partial result of the first attempt is dropped before the fallback is asked for.
    response.Reset();
    environment->CreateWebResourceResponse(nullptr, 500, L"Internal Server Error", L"", &response);
  }
  if (response) args->put_Response(response.Get());
}

NewWindowTarget new_window_target(std::string_view uri) {
  // Control characters are checked first, so an address with a tab or newline goes nowhere even
  // when it names the page's origin.
  if (has_control_characters(uri)) return NewWindowTarget::kNowhere;
  if (is_page_origin(uri)) return NewWindowTarget::kThisWindow;
  const std::string start = text::ascii_lower(uri.substr(0, 8));
  if (start.starts_with("http://") || start.starts_with("https://")) {
    return NewWindowTarget::kSystemBrowser;
  }
  return NewWindowTarget::kNowhere;
}

FailureAction failure_action(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      return FailureAction::kEnd;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
      return FailureAction::kReload;
    // Other kinds, such as an unresponsive renderer, get no action.
    default:
      return FailureAction::kNone;
  }
}

}  // namespace pallund::win32
