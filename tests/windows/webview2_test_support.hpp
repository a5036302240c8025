#pragma once
// What the WebView2 tests under Wine share: handler objects written as the shell will write them, a
// scratch folder for runtime trees, test-only registrations and a fixture that puts them together.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/win32/webview2_api.hpp"
#include "shell/win32/webview2_loader.hpp"
#include "standin_webview_record.hpp"

namespace pallund::win32::testing {

// One Invoke that calls a function; it lives on the test's stack, so Release frees nothing.
template <class Interface, class First, class Second>
class Handler final : public Interface {
 public:
  explicit Handler(std::function<HRESULT(First, Second)> invoke) : invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) override {
    ++calls;
    return invoke_(first, second);
  }

  int calls = 0;

 private:
  std::function<HRESULT(First, Second)> invoke_;
  ULONG references_ = 1;
};

using EnvironmentHandler = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   HRESULT, ICoreWebView2Environment*>;
using ControllerHandler = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  HRESULT, ICoreWebView2Controller*>;
using ResourceHandler = Handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebResourceRequestedEventArgs*>;
using MessageHandler = Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebMessageReceivedEventArgs*>;
using NavigationHandler = Handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                  ICoreWebView2NavigationStartingEventArgs*>;
using ScriptAddedHandler =
    Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using ScriptRunHandler = Handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;

// The folder of the test program, which the stand-in libraries sit beside.
std::wstring program_folder();

// Removes a folder and everything in it, as far as the system lets it.
void remove_tree(const std::wstring& path);

// A fresh folder under the temporary folder, removed with its contents at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// Sets an environment variable for the scope (nothing: unset); the old value comes back after.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, std::optional<std::wstring> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> old_;
};

// The updater's registrations and the WebView2 policies, under a key of the test's own, in HKLM
// (either view) and HKCU.
class Registrations {
 public:
  Registrations();
  ~Registrations();
  Registrations(const Registrations&) = delete;
  Registrations& operator=(const Registrations&) = delete;
  const std::wstring& update_key() const { return update_key_; }
  const std::wstring& policy_key() const { return policy_key_; }
  // view: KEY_WOW64_32KEY, KEY_WOW64_64KEY, or 0 for HKCU; channel 0 stable to 3 Canary.
  void add(HKEY hive, REGSAM view, const std::wstring& version, int channel = 0);
  // The ClientState value that names the folder of the channel's current version.
  void add_state(HKEY hive, REGSAM view, const std::wstring& folder, int channel = 0);
  void add_policy(HKEY hive, const std::wstring& setting, const std::wstring& name,
                  const std::wstring& value);

 private:
  void set(HKEY hive, REGSAM view, const std::wstring& key, const std::wstring& name,
           const std::wstring& value);
  void clear();

  std::wstring own_;
  std::wstring update_key_;
  std::wstring policy_key_;
};

// The channels' application ids, as the launcher's own search uses them.
const std::wstring& channel_id(int channel);

// The program's name in the policies the tests write.
inline constexpr wchar_t kTestAppName[] = L"pallund-test.exe";

// Copies `library` (a file beside the test program) into `folder` as the runtime's library.
void install_runtime(const std::wstring& folder, const std::wstring& library);

// The stand-in's record in the copy of it that the loader loaded from `folder`.
StandinRecord* standin_record(const std::wstring& folder);

// Its function that raises a kept event, in the same copy.
StandinRaiseFunction standin_raise(const std::wstring& folder);

inline constexpr wchar_t kStandinLibrary[] = L"standin_webview.dll";
inline constexpr wchar_t kNoEntryLibrary[] = L"standin_no_entry.dll";

// A search that reads only the test's registrations and scratch folders, with the loader's
// variables and the stand-in's mode cleared, and a handler that keeps the environment.
class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest();
  ~LoaderTest() override;

  std::wstring in_scratch(const std::wstring& relative) const;
  Result<RuntimeLocation, WebView2Error> start(const std::wstring& user_data_folder = L"");

  ScratchFolder scratch_;
  Registrations registrations_;
  RuntimeSearch search_;
  ScopedVariable browser_folder_{kBrowserFolderVariable, std::nullopt};
  ScopedVariable user_data_folder_{kUserDataFolderVariable, std::nullopt};
  ScopedVariable release_channels_{kReleaseChannelsVariable, std::nullopt};
  ScopedVariable search_kind_{kChannelSearchKindVariable, std::nullopt};
  ScopedVariable standin_mode_{kStandinModeVariable, std::nullopt};
  HRESULT created_with_ = S_FALSE;
  ICoreWebView2Environment* environment_ = nullptr;
  EnvironmentHandler environment_handler_{[this](HRESULT code, ICoreWebView2Environment* made) {
    created_with_ = code;
    environment_ = made;
    if (made) made->AddRef();
    return S_OK;
  }};
};

}  // namespace pallund::win32::testing
