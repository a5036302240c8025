#include "shell/win32/webview2_loader.hpp"

#include <windows.h>

#include <wrl/client.h>

#include <memory>

#include "shell/win32/com_callback.hpp"
#include "shell/win32/runtime_overrides.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr char kEntryPoint[] = "CreateWebViewEnvironmentWithOptionsInternal";

// The runtime library's environment-creation entry point, which WebView2Loader.dll calls, with its
// documented parameters: whether to check for a running browser process that shares the user data
// folder (the loader asks for it), the kind of runtime (0 the installed Evergreen runtime, 1 a
// fixed-version folder), the user data folder (null for the default), environment options (null:
// none) and the completed handler.
using CreateEnvironmentEntry = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_kind, PCWSTR user_data_folder,
    IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// One creation, tried a second time when the first fails, whether the entry point refuses at once
// or the runtime reports the failure to the handler (a browser process of the same user data
// folder that was just ending, say). The second failure is the one reported.
struct Creation {
  CreateEnvironmentEntry entry = nullptr;
  int runtime_kind = 0;
  std::wstring user_data_folder;
  Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> target;
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* relay = nullptr;  // owned by COM
  bool retried = false;

  HRESULT call() const {
    return entry(true, runtime_kind, user_data_folder.empty() ? nullptr : user_data_folder.c_str(),
                 nullptr, relay);
  }
};

HRESULT create_with_retry(const std::shared_ptr<Creation>& creation) {
  auto* relay = new EnvironmentCompleted([creation](HRESULT code, ICoreWebView2Environment* made) {
    if ((FAILED(code) || !made) && !creation->retried) {
      creation->retried = true;
      if (SUCCEEDED(creation->call())) return S_OK;
    }
    return creation->target->Invoke(code, made);
  });
  creation->relay = relay;
  HRESULT result = creation->call();
  if (FAILED(result) && !creation->retried) {
    creation->retried = true;
    result = creation->call();
  }
  relay->Release();
  return result;
}

std::string os_error_text(DWORD code) {
  const std::string message = system_message(code);
  const std::string number = " (os error " + std::to_string(code) + ")";
  return message.empty() ? number.substr(1) : message + number;
}

}  // namespace

Result<RuntimeLocation, WebView2Error> start_environment(
    const RuntimeSearch& search, const std::wstring& user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  auto found = find_runtime(search);
  if (!found) return fail(std::move(found).error());
  const std::wstring library = runtime_library(found->folder);
  const std::string shown = utf8(library);
  // Its own dependencies sit beside it.
  HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    const DWORD code = GetLastError();
    return fail(WebView2Error{
        WebView2Failure::kDllNotLoadable,
        "A WebView2 futtatókörnyezet nem tölthető be (" + shown + "): " + os_error_text(code),
        static_cast<long>(code)});
  }
  FARPROC entry = GetProcAddress(module, kEntryPoint);
  if (!entry) {
    return fail(WebView2Error{WebView2Failure::kEntryPointMissing,
                              "A WebView2 futtatókörnyezet ismeretlen változatú: a " + shown +
                                  " nem tartalmazza a " + kEntryPoint + " belépési pontot.",
                              static_cast<long>(GetLastError())});
  }
  auto creation = std::make_shared<Creation>();
  // Through the generic function pointer type, which converts to any other without a warning.
  creation->entry = reinterpret_cast<CreateEnvironmentEntry>(reinterpret_cast<void (*)()>(entry));
  creation->runtime_kind = found->kind == RuntimeKind::kFixedFolder ? 1 : 0;
  const auto chosen = runtime_override(search, kUserDataFolderVariable, L"UserDataFolder");
  creation->user_data_folder = chosen ? chosen->value : user_data_folder;
  creation->target = handler;
  const HRESULT result = create_with_retry(creation);
  if (FAILED(result)) {
    const std::string message = system_message(static_cast<DWORD>(result));
    return fail(WebView2Error{WebView2Failure::kCallFailed,
                              "A WebView2 környezet létrehozása nem sikerült" +
                                  (message.empty() ? std::string() : ": " + message) + " (" +
                                  hresult_text(result) + ").",
                              static_cast<long>(result)});
  }
  return found;
}

}  // namespace pallund::win32
