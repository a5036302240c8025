// The vtable slot of every method declared in shell/win32/webview2_api.hpp against the slot numbers
// of the bindings generated from Microsoft's WebView2 metadata (IUnknown's three come first). A
// method left out, added or swapped moves the slots after it, and this table names the first one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/win32/webview2_api.hpp"

namespace {

// g++ (the Itanium C++ ABI, also on Windows) stores a pointer to a virtual member function as one
// plus the method's byte offset in the vtable.
template <class Method>
std::size_t slot_of(Method method) {
  // A pointer to member function under that ABI is two words: the function's address, or for a
  // virtual method its vtable offset plus one, and the adjustment added to this.
  struct Raw {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  } raw;
  // Fails to compile where a member function pointer is not two words, so the bytes are never read
  // under another layout.
  static_assert(sizeof raw == sizeof method);
  // memcpy is the defined way to reinterpret the pointer's bytes.
  std::memcpy(&raw, &method, sizeof raw);
  // An ordinary function's address has the low bit clear. SIZE_MAX never matches a documented
  // number, so a method declared without virtual fails its row.
  if ((raw.pointer & 1) == 0) return SIZE_MAX;  // not a virtual method
  // Example on 64-bit: slot 5 sits at byte offset 40, stored as 41, and (41 - 1) / 8 gives 5.
  // Slots count from the start of the vtable, so QueryInterface, AddRef and Release are 0, 1 and
  // 2.
  return (raw.pointer - 1) / sizeof(void*);
}

// One row of a table: the method's name for the failure message, the slot the header's declaration
// gives, and the slot the metadata gives.
struct Slot {
  std::string name;
  std::size_t declared;
  std::size_t documented;
};

// #method turns the method into its name, and the interface is not in the message. In tables that
// mix interfaces, such as HeaderSlots, a failing GetHeader is told apart only by its expected
// number.
#define SLOT(interface, method, number)          \
  Slot {                                         \
#method, slot_of(&interface::method), number \
  }

// EXPECT rather than ASSERT, so every wrong row is reported. One shift moves every later slot, so
// the first failing row in table order is the method to look at.
void expect_slots(const std::vector<Slot>& slots) {
  for (const Slot& slot : slots) {
    EXPECT_EQ(slot.declared, slot.documented) << slot.name;
  }
}

// Five methods after IUnknown's three, slots 3 to 7.
TEST(WebView2Api, EnvironmentSlots) {
  expect_slots({
      SLOT(ICoreWebView2Environment, CreateCoreWebView2Controller, 3),
      SLOT(ICoreWebView2Environment, CreateWebResourceResponse, 4),
      SLOT(ICoreWebView2Environment, get_BrowserVersionString, 5),
      SLOT(ICoreWebView2Environment, add_NewBrowserVersionAvailable, 6),
      SLOT(ICoreWebView2Environment, remove_NewBrowserVersionAvailable, 7),
  });
}

// Twenty-three methods, slots 3 to 25; get_CoreWebView2 comes last, after Close.
TEST(WebView2Api, ControllerSlots) {
  expect_slots({
      SLOT(ICoreWebView2Controller, get_IsVisible, 3),
      SLOT(ICoreWebView2Controller, put_IsVisible, 4),
      SLOT(ICoreWebView2Controller, get_Bounds, 5),
      SLOT(ICoreWebView2Controller, put_Bounds, 6),
      SLOT(ICoreWebView2Controller, get_ZoomFactor, 7),
      SLOT(ICoreWebView2Controller, put_ZoomFactor, 8),
      SLOT(ICoreWebView2Controller, add_ZoomFactorChanged, 9),
      SLOT(ICoreWebView2Controller, remove_ZoomFactorChanged, 10),
      SLOT(ICoreWebView2Controller, SetBoundsAndZoomFactor, 11),
      SLOT(ICoreWebView2Controller, MoveFocus, 12),
      SLOT(ICoreWebView2Controller, add_MoveFocusRequested, 13),
      SLOT(ICoreWebView2Controller, remove_MoveFocusRequested, 14),
      SLOT(ICoreWebView2Controller, add_GotFocus, 15),
      SLOT(ICoreWebView2Controller, remove_GotFocus, 16),
      SLOT(ICoreWebView2Controller, add_LostFocus, 17),
      SLOT(ICoreWebView2Controller, remove_LostFocus, 18),
      SLOT(ICoreWebView2Controller, add_AcceleratorKeyPressed, 19),
      SLOT(ICoreWebView2Controller, remove_AcceleratorKeyPressed, 20),
      SLOT(ICoreWebView2Controller, get_ParentWindow, 21),
      SLOT(ICoreWebView2Controller, put_ParentWindow, 22),
      SLOT(ICoreWebView2Controller, NotifyParentWindowPositionChanged, 23),
      SLOT(ICoreWebView2Controller, Close, 24),
      SLOT(ICoreWebView2Controller, get_CoreWebView2, 25),
  });
}

// The base ICoreWebView2 only, 58 methods from 3 to 60. Each add_ is followed by its remove_, so a
// pair left out shifts everything after it by two.
TEST(WebView2Api, WebViewSlots) {
  expect_slots({
      SLOT(ICoreWebView2, get_Settings, 3),
      SLOT(ICoreWebView2, get_Source, 4),
      SLOT(ICoreWebView2, Navigate, 5),
      SLOT(ICoreWebView2, NavigateToString, 6),
      SLOT(ICoreWebView2, add_NavigationStarting, 7),
      SLOT(ICoreWebView2, remove_NavigationStarting, 8),
      SLOT(ICoreWebView2, add_ContentLoading, 9),
      SLOT(ICoreWebView2, remove_ContentLoading, 10),
      SLOT(ICoreWebView2, add_SourceChanged, 11),
      SLOT(ICoreWebView2, remove_SourceChanged, 12),
      SLOT(ICoreWebView2, add_HistoryChanged, 13),
      SLOT(ICoreWebView2, remove_HistoryChanged, 14),
      SLOT(ICoreWebView2, add_NavigationCompleted, 15),
      SLOT(ICoreWebView2, remove_NavigationCompleted, 16),
      SLOT(ICoreWebView2, add_FrameNavigationStarting, 17),
      SLOT(ICoreWebView2, remove_FrameNavigationStarting, 18),
      SLOT(ICoreWebView2, add_FrameNavigationCompleted, 19),
      SLOT(ICoreWebView2, remove_FrameNavigationCompleted, 20),
      SLOT(ICoreWebView2, add_ScriptDialogOpening, 21),
      SLOT(ICoreWebView2, remove_ScriptDialogOpening, 22),
      SLOT(ICoreWebView2, add_PermissionRequested, 23),
      SLOT(ICoreWebView2, remove_PermissionRequested, 24),
      SLOT(ICoreWebView2, add_ProcessFailed, 25),
      SLOT(ICoreWebView2, remove_ProcessFailed, 26),
      SLOT(ICoreWebView2, AddScriptToExecuteOnDocumentCreated, 27),
      SLOT(ICoreWebView2, RemoveScriptToExecuteOnDocumentCreated, 28),
      SLOT(ICoreWebView2, ExecuteScript, 29),
      SLOT(ICoreWebView2, CapturePreview, 30),
      SLOT(ICoreWebView2, Reload, 31),
      SLOT(ICoreWebView2, PostWebMessageAsJson, 32),
      SLOT(ICoreWebView2, PostWebMessageAsString, 33),
      SLOT(ICoreWebView2, add_WebMessageReceived, 34),
      SLOT(ICoreWebView2, remove_WebMessageReceived, 35),
      SLOT(ICoreWebView2, CallDevToolsProtocolMethod, 36),
      SLOT(ICoreWebView2, get_BrowserProcessId, 37),
      SLOT(ICoreWebView2, get_CanGoBack, 38),
      SLOT(ICoreWebView2, get_CanGoForward, 39),
      SLOT(ICoreWebView2, GoBack, 40),
      SLOT(ICoreWebView2, GoForward, 41),
      SLOT(ICoreWebView2, GetDevToolsProtocolEventReceiver, 42),
      SLOT(ICoreWebView2, Stop, 43),
      SLOT(ICoreWebView2, add_NewWindowRequested, 44),
      SLOT(ICoreWebView2, remove_NewWindowRequested, 45),
      SLOT(ICoreWebView2, add_DocumentTitleChanged, 46),
      SLOT(ICoreWebView2, remove_DocumentTitleChanged, 47),
      SLOT(ICoreWebView2, get_DocumentTitle, 48),
      SLOT(ICoreWebView2, AddHostObjectToScript, 49),
      SLOT(ICoreWebView2, RemoveHostObjectFromScript, 50),
      SLOT(ICoreWebView2, OpenDevToolsWindow, 51),
      SLOT(ICoreWebView2, add_ContainsFullScreenElementChanged, 52),
      SLOT(ICoreWebView2, remove_ContainsFullScreenElementChanged, 53),
      SLOT(ICoreWebView2, get_ContainsFullScreenElement, 54),
      SLOT(ICoreWebView2, add_WebResourceRequested, 55),
      SLOT(ICoreWebView2, remove_WebResourceRequested, 56),
      SLOT(ICoreWebView2, AddWebResourceRequestedFilter, 57),
      SLOT(ICoreWebView2, RemoveWebResourceRequestedFilter, 58),
      SLOT(ICoreWebView2, add_WindowCloseRequested, 59),
      SLOT(ICoreWebView2, remove_WindowCloseRequested, 60),
  });
}

// A getter at each odd slot and its setter at the next even one, 3 to 20; InterfaceCallTest calls
// the setters at 4, 6, 12, 14 and 18.
TEST(WebView2Api, SettingsSlots) {
  expect_slots({
      SLOT(ICoreWebView2Settings, get_IsScriptEnabled, 3),
      SLOT(ICoreWebView2Settings, put_IsScriptEnabled, 4),
      SLOT(ICoreWebView2Settings, get_IsWebMessageEnabled, 5),
      SLOT(ICoreWebView2Settings, put_IsWebMessageEnabled, 6),
      SLOT(ICoreWebView2Settings, get_AreDefaultScriptDialogsEnabled, 7),
      SLOT(ICoreWebView2Settings, put_AreDefaultScriptDialogsEnabled, 8),
      SLOT(ICoreWebView2Settings, get_IsStatusBarEnabled, 9),
      SLOT(ICoreWebView2Settings, put_IsStatusBarEnabled, 10),
      SLOT(ICoreWebView2Settings, get_AreDevToolsEnabled, 11),
      SLOT(ICoreWebView2Settings, put_AreDevToolsEnabled, 12),
      SLOT(ICoreWebView2Settings, get_AreDefaultContextMenusEnabled, 13),
      SLOT(ICoreWebView2Settings, put_AreDefaultContextMenusEnabled, 14),
      SLOT(ICoreWebView2Settings, get_AreHostObjectsAllowed, 15),
      SLOT(ICoreWebView2Settings, put_AreHostObjectsAllowed, 16),
      SLOT(ICoreWebView2Settings, get_IsZoomControlEnabled, 17),
      SLOT(ICoreWebView2Settings, put_IsZoomControlEnabled, 18),
      SLOT(ICoreWebView2Settings, get_IsBuiltInErrorPageEnabled, 19),
      SLOT(ICoreWebView2Settings, put_IsBuiltInErrorPageEnabled, 20),
  });
}

// Each of the three interfaces starts again at 3. The request headers put GetHeader first while
// the response headers put AppendHeader first, so the two are not laid out alike.
TEST(WebView2Api, HeaderSlots) {
  expect_slots({
      SLOT(ICoreWebView2HttpHeadersCollectionIterator, GetCurrentHeader, 3),
      SLOT(ICoreWebView2HttpHeadersCollectionIterator, get_HasCurrentHeader, 4),
      SLOT(ICoreWebView2HttpHeadersCollectionIterator, MoveNext, 5),
      SLOT(ICoreWebView2HttpRequestHeaders, GetHeader, 3),
      SLOT(ICoreWebView2HttpRequestHeaders, GetHeaders, 4),
      SLOT(ICoreWebView2HttpRequestHeaders, Contains, 5),
      SLOT(ICoreWebView2HttpRequestHeaders, SetHeader, 6),
      SLOT(ICoreWebView2HttpRequestHeaders, RemoveHeader, 7),
      SLOT(ICoreWebView2HttpRequestHeaders, GetIterator, 8),
      SLOT(ICoreWebView2HttpResponseHeaders, AppendHeader, 3),
      SLOT(ICoreWebView2HttpResponseHeaders, Contains, 4),
      SLOT(ICoreWebView2HttpResponseHeaders, GetHeader, 5),
      SLOT(ICoreWebView2HttpResponseHeaders, GetHeaders, 6),
      SLOT(ICoreWebView2HttpResponseHeaders, GetIterator, 7),
  });
}

// The request has seven methods, the response seven and the event arguments five, with
// get_ResourceContext last at 7.
TEST(WebView2Api, ResourceSlots) {
  expect_slots({
      SLOT(ICoreWebView2WebResourceRequest, get_Uri, 3),
      SLOT(ICoreWebView2WebResourceRequest, put_Uri, 4),
      SLOT(ICoreWebView2WebResourceRequest, get_Method, 5),
      SLOT(ICoreWebView2WebResourceRequest, put_Method, 6),
      SLOT(ICoreWebView2WebResourceRequest, get_Content, 7),
      SLOT(ICoreWebView2WebResourceRequest, put_Content, 8),
      SLOT(ICoreWebView2WebResourceRequest, get_Headers, 9),
      SLOT(ICoreWebView2WebResourceResponse, get_Content, 3),
      SLOT(ICoreWebView2WebResourceResponse, put_Content, 4),
      SLOT(ICoreWebView2WebResourceResponse, get_Headers, 5),
      SLOT(ICoreWebView2WebResourceResponse, get_StatusCode, 6),
      SLOT(ICoreWebView2WebResourceResponse, put_StatusCode, 7),
      SLOT(ICoreWebView2WebResourceResponse, get_ReasonPhrase, 8),
      SLOT(ICoreWebView2WebResourceResponse, put_ReasonPhrase, 9),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_Request, 3),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_Response, 4),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, put_Response, 5),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, GetDeferral, 6),
      SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_ResourceContext, 7),
  });
}

// Four argument interfaces, each starting at 3: message, navigation start, new window and process
// failure; the last has only get_ProcessFailedKind.
TEST(WebView2Api, EventArgumentSlots) {
  expect_slots({
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_Source, 3),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson, 4),
      SLOT(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString, 5),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_Uri, 3),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsUserInitiated, 4),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsRedirected, 5),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_RequestHeaders, 6),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_Cancel, 7),
      SLOT(ICoreWebView2NavigationStartingEventArgs, put_Cancel, 8),
      SLOT(ICoreWebView2NavigationStartingEventArgs, get_NavigationId, 9),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Uri, 3),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_NewWindow, 4),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_NewWindow, 5),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_Handled, 6),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Handled, 7),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated, 8),
      SLOT(ICoreWebView2NewWindowRequestedEventArgs, GetDeferral, 9),
      SLOT(ICoreWebView2ProcessFailedEventArgs, get_ProcessFailedKind, 3),
  });
}

// Every handler interface here has one method after IUnknown's three, so Invoke is 3 throughout;
// an Invoke in another slot would have the runtime call the handler through the wrong entry.
TEST(WebView2Api, HandlerSlots) {
  expect_slots({
      SLOT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke, 3),
      SLOT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke, 3),
      SLOT(ICoreWebView2WebResourceRequestedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2WebMessageReceivedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2NavigationStartingEventHandler, Invoke, 3),
      SLOT(ICoreWebView2NewWindowRequestedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2ProcessFailedEventHandler, Invoke, 3),
      SLOT(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, Invoke, 3),
      SLOT(ICoreWebView2ExecuteScriptCompletedHandler, Invoke, 3),
  });
}

}  // namespace
