// A stand-in for the WebView2 runtime's EmbeddedBrowserWebView.dll. It exports the environment
// entry point and answers with fake objects whose vtables are laid out here by hand, slot by slot,
// from the documented slot numbers; every call through them is recorded. The events of
// ProcessFailed, WebMessageReceived and NewWindowRequested are kept for the tests to raise when
// they choose (standin_webview2_raise), as a runtime raises them later. It deliberately does not
// use the launcher's interface declarations, so a call that lands in the wrong slot shows.

#include <windows.h>

#include <objbase.h>
#include <unknwn.h>

#include <array>
#include <cstddef>
#include <cwchar>
#include <initializer_list>
#include <utility>

#include "standin_webview_record.hpp"

namespace {

// Shared with the tests through standin_webview2_record; each recorded call overwrites the last_
// fields.
StandinRecord record;
// What the arguments of a raised event answer, and the handlers kept for raising, by slot.
wchar_t event_text[4096] = L"";
// The value failed_kind reports, set by each standin_webview2_raise.
int event_number = 0;
// Indexed by the webview slot whose add_ method kept the handler; the webview table has 61 slots,
// so every index fits.
void* kept_handlers[64] = {};

// The vtable pointer comes first, so a pointer to a Fake has the layout of a COM interface
// pointer. object is the kStandin id that note records and text_out switches on.
struct Fake {
  const void* const* vtable;
  int object;
};

// Must run after note, which empties last_text. Copies at most MAX_PATH - 1 characters, and a null
// text leaves last_text empty.
void keep_text(const wchar_t* text) {
  if (text) std::wcsncpy(record.last_text, text, MAX_PATH - 1);
}

void note(const Fake* self, int slot, long long number) {
  record.last_object = self->object;
  record.last_slot = slot;
  record.last_number = number;
  record.last_text[0] = L'\0';
}

// Allocated with CoTaskMemAlloc because the caller of an LPWSTR out parameter frees it with
// CoTaskMemFree. Returns null when allocation fails.
LPWSTR owned_copy(const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (copy) std::wmemcpy(copy, text, bytes / sizeof(wchar_t));
  return copy;
}

// Calls Invoke, the first slot after IUnknown's three, of a handler the launcher passed in.
template <class... Arguments>
HRESULT invoke_handler(void* handler, Arguments... arguments) {
  using Invoke = HRESULT(STDMETHODCALLTYPE*)(void*, Arguments...);
  // The object's first pointer-sized word is its vtable; slots 0 to 2 belong to IUnknown.
  void* const* slots = *static_cast<void* const* const*>(handler);
  return reinterpret_cast<Invoke>(slots[3])(handler, arguments...);
}

// Answers only IUnknown; every other IID gets a null pointer and E_NOINTERFACE.
HRESULT STDMETHODCALLTYPE query_interface(Fake* self, const IID& iid, void** out) {
  *out = iid == IID_IUnknown ? self : nullptr;
  return *out ? S_OK : E_NOINTERFACE;
}
// The objects are static, so reference counts are not kept and both calls report 1.
ULONG STDMETHODCALLTYPE add_ref(Fake*) {
  return 1;
}
ULONG STDMETHODCALLTYPE release(Fake*) {
  return 1;
}

// Every slot without a behaviour of its own only records that it was reached.
template <int Slot>
HRESULT STDMETHODCALLTYPE recorded(Fake* self, INT_PTR first) {
  // The first argument is recorded as a number whatever its real type, so records from these slots
  // only tell which slot was reached.
  note(self, Slot, first);
  return S_OK;
}

template <class Function>
const void* slot(Function* function) {
  return reinterpret_cast<const void*>(function);
}

// Expands to one recorded<N> instantiation per index, so each slot's records report its own
// number.
template <std::size_t... Slot>
std::array<const void*, sizeof...(Slot)> recording_slots(std::index_sequence<Slot...>) {
  return {slot(&recorded<static_cast<int>(Slot)>)...};
}

// Builds Count slots, fills 0 to 2 with IUnknown, then applies the overrides. For example
// vtable<8> with {3, create_controller} leaves slots 4 to 7 as recorded<4> to recorded<7> unless
// they are overridden too.
template <std::size_t Count>
std::array<const void*, Count> vtable(
    std::initializer_list<std::pair<std::size_t, const void*>> behaviours) {
  auto slots = recording_slots(std::make_index_sequence<Count>{});
  slots[0] = slot(&query_interface);
  slots[1] = slot(&add_ref);
  slots[2] = slot(&release);
  for (const auto& [index, function] : behaviours) slots[index] = function;
  return slots;
}

// Declared before they are defined so the slot functions above the tables can hand out their
// addresses.
extern Fake environment, controller, webview, settings, message_args, resource_args, request,
    response, navigation_args, new_window_args, process_failed_args;

// Keeps a handler, with a reference of its own, in place of the one kept before for the slot.
void keep_handler(int slot, void* handler) {
  using Count = ULONG(STDMETHODCALLTYPE*)(void*);
  void* const* slots = *static_cast<void* const* const*>(handler);
  // AddRef on the new handler comes before Release on the old one, so keeping the same handler
  // twice never drops it to zero references in between.
  reinterpret_cast<Count>(slots[1])(handler);
  if (void* old = kept_handlers[slot]) {
    reinterpret_cast<Count>((*static_cast<void* const* const*>(old))[2])(old);
  }
  kept_handlers[slot] = handler;
}

// Completes at once: the handler gets the controller before this call returns.
HRESULT STDMETHODCALLTYPE create_controller(Fake* self, HWND window, void* handler) {
  note(self, 3, reinterpret_cast<INT_PTR>(window));
  invoke_handler(handler, S_OK, static_cast<void*>(&controller));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE create_response(Fake* self, void* content, int status, LPCWSTR,
                                          LPCWSTR headers, void** out) {
  note(self, 4, status);
  keep_text(headers);
  // With refuse_content_responses set, only responses that carry content fail; their status is not
  // recorded.
  if (content && record.refuse_content_responses) return E_OUTOFMEMORY;
  record.response_status = status;
  record.response_had_content = content != nullptr;
  *out = &response;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE browser_version(Fake* self, LPWSTR* out) {
  note(self, 5, 0);
  *out = owned_copy(L"120.0.2210.91");
  return S_OK;
}

// Slot 25 of the controller table; every other controller slot only records.
HRESULT STDMETHODCALLTYPE get_core_webview2(Fake* self, void** out) {
  note(self, 25, 0);
  *out = &webview;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_settings(Fake* self, void** out) {
  note(self, 3, 0);
  *out = &settings;
  return S_OK;
}
template <int Slot>
HRESULT STDMETHODCALLTYPE with_text(Fake* self, LPCWSTR text) {
  note(self, Slot, 0);
  keep_text(text);
  return S_OK;
}
// An add_ method: hands the event to the handler at once with the fake event arguments.
template <int Slot, Fake* Arguments>
HRESULT STDMETHODCALLTYPE add_event(Fake* self, void* handler, long long* token) {
  // The token equals the slot number, so repeated adds on one event return the same token.
  note(self, Slot, 0);
  *token = Slot;
  // The handler runs before add returns, with the webview as sender and the given arguments
  // object.
  invoke_handler(handler, static_cast<void*>(self), static_cast<void*>(Arguments));
  return S_OK;
}
// An add_ method whose event the test raises later, through standin_webview2_raise.
template <int Slot>
HRESULT STDMETHODCALLTYPE add_kept(Fake* self, void* handler, long long* token) {
  // Keeps the handler without calling it; standin_webview2_raise calls it later.
  note(self, Slot, 0);
  *token = Slot;
  keep_handler(Slot, handler);
  return S_OK;
}
// WebMessageReceived: the fixed message at once, as before, and later ones when raised.
HRESULT STDMETHODCALLTYPE add_message(Fake* self, void* handler, long long* token) {
  // The handler is kept first, then gets the fixed message at once through add_event.
  keep_handler(34, handler);
  return add_event<34, &message_args>(self, handler, token);
}
template <int Slot>
HRESULT STDMETHODCALLTYPE script_call(Fake* self, LPCWSTR script, void* handler) {
  note(self, Slot, 0);
  keep_text(script);
  // Slot 27 answers with a script id string and the other script slot with fixed result text, both
  // before the call returns.
  invoke_handler(handler, S_OK, static_cast<LPCWSTR>(Slot == 27 ? L"standin-script-1" : L"2"));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE add_filter(Fake* self, LPCWSTR uri, int context) {
  // The context goes into last_number and the URI into last_text.
  note(self, 57, context);
  keep_text(uri);
  return S_OK;
}

template <int Slot>
HRESULT STDMETHODCALLTYPE text_out(Fake* self, LPWSTR* out) {
  note(self, Slot, 0);
  const wchar_t* text = L"";
  if (self->object == kStandinMessageArgs) {
    // For the message arguments, slot 3 gives the source URI. Other slots give the raised text, or
    // a fixed JSON object when the raised text is empty.
    text = Slot == 3 ? L"http://pallund.localhost/" : event_text[0] ? event_text : L"{\"id\":1}";
  } else if (self->object == kStandinNewWindowArgs) {
    text = event_text;
  } else if (self->object == kStandinRequest) {
    text = Slot == 3 ? L"http://pallund.localhost/news" : L"GET";
  } else if (self->object == kStandinNavigationArgs) {
    text = L"https://example.com/";
  }
  *out = owned_copy(text);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_request(Fake* self, void** out) {
  note(self, 3, 0);
  *out = &request;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_response(Fake* self, void* given) {
  note(self, 5, 0);
  // True only when the launcher puts back the response object that create_response handed out.
  record.response_put = given == &response;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_context(Fake* self, int* context) {
  note(self, 7, 0);
  *context = 1;  // a document
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_cancel(Fake* self, BOOL cancel) {
  note(self, 8, cancel);
  // Keeps the last value put; a later put overwrites it.
  record.navigation_cancelled = cancel;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE put_handled(Fake* self, BOOL handled) {
  note(self, 6, handled);
  // Counted as well as stored, so tests can tell one put from several.
  ++record.new_window_handled_calls;
  record.new_window_handled = handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failed_kind(Fake* self, int* kind) {
  note(self, 3, 0);
  *kind = event_number;
  return S_OK;
}

// Slot counts include IUnknown's three.
const auto environment_slots = vtable<8>(
    {{3, slot(&create_controller)}, {4, slot(&create_response)}, {5, slot(&browser_version)}});
// Only slot 25 has a behaviour of its own; all the other slots only record.
const auto controller_slots = vtable<26>({{25, slot(&get_core_webview2)}});
const auto webview_slots = vtable<61>({
    {3, slot(&get_settings)},
    {5, slot(&with_text<5>)},
    {7, slot(&add_event<7, &navigation_args>)},
    {25, slot(&add_kept<25>)},
    {27, slot(&script_call<27>)},
    {29, slot(&script_call<29>)},
    {32, slot(&with_text<32>)},
    {34, slot(&add_message)},
    {44, slot(&add_kept<44>)},
    {55, slot(&add_event<55, &resource_args>)},
    {57, slot(&add_filter)},
});
// Settings slots only record, so a put on any setting shows as a slot number and argument.
const auto settings_slots = vtable<21>({});
const auto message_args_slots =
    vtable<6>({{3, slot(&text_out<3>)}, {4, slot(&text_out<4>)}, {5, slot(&text_out<5>)}});
const auto resource_args_slots =
    vtable<8>({{3, slot(&get_request)}, {5, slot(&put_response)}, {7, slot(&get_context)}});
const auto request_slots = vtable<10>({{3, slot(&text_out<3>)}, {5, slot(&text_out<5>)}});
const auto response_slots = vtable<10>({});
const auto navigation_args_slots = vtable<10>({{3, slot(&text_out<3>)}, {8, slot(&put_cancel)}});
const auto new_window_args_slots = vtable<11>({{3, slot(&text_out<3>)}, {6, slot(&put_handled)}});
const auto process_failed_args_slots = vtable<4>({{3, slot(&failed_kind)}});

// Each object is defined after its table in the same file, where statics initialize in order, so
// data() points at a filled table.
Fake environment{environment_slots.data(), kStandinEnvironment};
Fake controller{controller_slots.data(), kStandinController};
Fake webview{webview_slots.data(), kStandinWebView};
Fake settings{settings_slots.data(), kStandinSettings};
Fake message_args{message_args_slots.data(), kStandinMessageArgs};
Fake resource_args{resource_args_slots.data(), kStandinResourceArgs};
Fake request{request_slots.data(), kStandinRequest};
Fake response{response_slots.data(), kStandinResponse};
Fake navigation_args{navigation_args_slots.data(), kStandinNavigationArgs};
Fake new_window_args{new_window_args_slots.data(), kStandinNewWindowArgs};
Fake process_failed_args{process_failed_args_slots.data(), kStandinProcessFailedArgs};

bool mode_is(const wchar_t* wanted) {
  wchar_t mode[32] = {};
  const DWORD length =
      GetEnvironmentVariableW(kStandinModeVariable, mode, static_cast<DWORD>(std::size(mode)));
  // An unset variable, or a value too long for the 32-character buffer, gives false.
  return length > 0 && length < std::size(mode) && std::wcscmp(mode, wanted) == 0;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool check_running_instance, int runtime_kind,
                                                PCWSTR user_data_folder, IUnknown* options,
                                                IUnknown* handler) {
  ++record.entry_calls;
  record.check_running_instance = check_running_instance;
  record.runtime_kind = runtime_kind;
  record.user_data_folder[0] = L'\0';
  if (user_data_folder) std::wcsncpy(record.user_data_folder, user_data_folder, MAX_PATH - 1);
  record.had_options = options != nullptr;
  // In the "-once" modes only the first entry call fails, so a retry succeeds.
  const bool first = record.entry_calls == 1;
  if (mode_is(L"call-fails") || (first && mode_is(L"call-fails-once"))) return E_FAIL;
  if (mode_is(L"handler-fails") || (first && mode_is(L"handler-fails-once"))) {
    // Here the call itself succeeds, but the handler gets E_ACCESSDENIED and a null environment.
    invoke_handler(handler, E_ACCESSDENIED, static_cast<void*>(nullptr));
    return S_OK;
  }
  // Default mode: the handler gets the environment before the entry point returns.
  invoke_handler(handler, S_OK, static_cast<void*>(&environment));
  return S_OK;
}

extern "C" __declspec(dllexport) StandinRecord* standin_webview2_record() {
  return &record;
}

extern "C" __declspec(dllexport) HRESULT
    standin_webview2_raise(int slot, const wchar_t* text, int number) {
  // Returns E_FAIL for a slot out of range or with no kept handler; otherwise returns Invoke's own
  // result.
  if (slot < 0 || slot >= static_cast<int>(std::size(kept_handlers)) || !kept_handlers[slot]) {
    return E_FAIL;
  }
  event_text[0] = L'\0';
  if (text) std::wcsncpy(event_text, text, std::size(event_text) - 1);
  event_number = number;
  // Slot 25 gets the ProcessFailed arguments and slot 44 the NewWindowRequested arguments; any
  // other kept slot, which is only 34 here, gets the message arguments.
  Fake* arguments = slot == 25   ? &process_failed_args
                    : slot == 44 ? &new_window_args
                                 : &message_args;
  return invoke_handler(kept_handlers[slot], static_cast<void*>(&webview),
                        static_cast<void*>(arguments));
}
