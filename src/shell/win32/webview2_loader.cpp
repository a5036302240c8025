#include "shell/win32/webview2_loader.hpp"

#include <windows.h>

#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr char kEntryPoint[] = "CreateWebViewEnvironmentWithOptionsInternal";

// Microsoft documents only WebView2Loader.dll's CreateCoreWebView2EnvironmentWithOptions, not how
// it reaches the runtime. The name above and this signature are what the runtime's library is
// known to export for it, not from Microsoft's documentation: whether to check for a running
// browser process sharing the user data folder (the loader asks for it), the kind of runtime
// (0 the installed Evergreen runtime, 1 a fixed-version folder), the user data folder (null for
// the default), environment options (null: none) and the completed handler. Check both on a
// Windows machine with the real runtime before relying on them; nothing else depends on them.
using CreateEnvironmentEntry = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_kind, PCWSTR user_data_folder,
    IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

HRESULT call_entry_point(FARPROC entry, RuntimeKind kind, const std::wstring& user_data_folder,
                         ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Through the generic function pointer type, which converts to any other without a warning.
  const auto create = reinterpret_cast<CreateEnvironmentEntry>(reinterpret_cast<void (*)()>(entry));
  const int runtime_kind = kind == RuntimeKind::kFixedFolder ? 1 : 0;
  return create(true, runtime_kind, user_data_folder.empty() ? nullptr : user_data_folder.c_str(),
                nullptr, handler);
}

std::wstring chosen_user_data_folder(const std::wstring& given) {
  const DWORD size = GetEnvironmentVariableW(kUserDataFolderVariable, nullptr, 0);
  if (size <= 1) return given;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(kUserDataFolderVariable, value.data(), size);
  if (length == 0 || length >= size) return given;
  value.resize(length);
  return value;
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
  const HRESULT result =
      call_entry_point(entry, found->kind, chosen_user_data_folder(user_data_folder), handler);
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
