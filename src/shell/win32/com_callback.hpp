#pragma once
// A WebView2 completion or event handler that calls a function: a reference-counted COM object,
// made with one reference, which the runtime keeps as long as it needs it.

#include <windows.h>

#include <unknwn.h>

#include <atomic>
#include <functional>
#include <utility>

#include "common/panic.hpp"
#include "shell/win32/webview2_api.hpp"

namespace pallund::win32 {

template <class Interface, class... Arguments>
class Callback final : public Interface {
 public:
  using Function = std::function<HRESULT(Arguments...)>;

  explicit Callback(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // An exception must not cross into the runtime: it becomes a panic here.
  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    HRESULT result = S_OK;
    run_guarded([&] { result = function_(arguments...); });
    return result;
  }

 private:
  ~Callback() = default;
  Function function_;
  std::atomic<ULONG> references_{1};
};

// The handler with the caller's reference dropped once `use` has handed it to the runtime.
template <class Handler, class Use>
HRESULT with_callback(typename Handler::Function function, Use use) {
  auto* handler = new Handler(std::move(function));
  const HRESULT result = use(handler);
  handler->Release();
  return result;
}

using EnvironmentCompleted = Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                      HRESULT, ICoreWebView2Environment*>;
using ControllerCompleted = Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                     HRESULT, ICoreWebView2Controller*>;
using ScriptAdded =
    Callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using ResourceRequested = Callback<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                   ICoreWebView2WebResourceRequestedEventArgs*>;
using MessageReceived = Callback<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                 ICoreWebView2WebMessageReceivedEventArgs*>;
using NavigationStarting = Callback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                    ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = Callback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                    ICoreWebView2NewWindowRequestedEventArgs*>;
using ProcessFailed = Callback<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                               ICoreWebView2ProcessFailedEventArgs*>;

}  // namespace pallund::win32
