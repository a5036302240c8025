#pragma once
// A reference-counted COM object of the stand-in runtime, made with one reference.

#include <windows.h>

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <cstring>
#include <string>

#include "shell/win32/webview2_api.hpp"

namespace standin {

using Microsoft::WRL::ComPtr;

template <class Interface>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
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

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// Makes an object and hands over its first reference.
template <class Object, class... Arguments>
ComPtr<Object> make(Arguments&&... arguments) {
  ComPtr<Object> made;
  made.Attach(new Object(std::forward<Arguments>(arguments)...));
  return made;
}

// A text for the host, which frees it with CoTaskMemFree.
inline HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

inline HRESULT hand_out(BOOL value, BOOL* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace standin
