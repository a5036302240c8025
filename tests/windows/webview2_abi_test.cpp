// The calls the window backend makes, in its order, through the declared interfaces into the
// stand-in runtime's hand-built vtables; and the handlers, written as the backend will write them,
// called back through those vtables. A call that lands in the wrong slot is recorded as such.

#include <gtest/gtest.h>

#include <string>

#include "webview2_test_support.hpp"

namespace pallund::win32::testing {
namespace {

// Takes a string the callee allocated with the COM task allocator, as the WebView2 getters return
// them, copies it and frees it, so each call site needs one line and leaks nothing. A null pointer
// gives an empty string, and CoTaskMemFree ignores null.
std::wstring taken(LPWSTR text) {
  std::wstring copy = text ? text : L"";
  CoTaskMemFree(text);
  return copy;
}

// Each test starts from one per-user runtime of version 120.0.2210.91 whose environment start()
// has already created, with record_ pointing at what its library saw.
class InterfaceCallTest : public LoaderTest {
 protected:
  // An ASSERT failing here ends SetUp, and gtest then skips the test body, so the tests use
  // environment_ and record_ without checking them again.
  void SetUp() override {
    registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.2210.91");
    install_runtime(runtime_, kStandinLibrary);
    auto started = start();
    ASSERT_TRUE(started) << started.error().text;
    ASSERT_NE(environment_, nullptr);
    // Read only after start(): the loader tests expect standin_record to answer nullptr for a
    // runtime folder whose library was never loaded.
    record_ = standin_record(runtime_);
    ASSERT_NE(record_, nullptr);
  }

  // The stand-in's record of the last call: which object, which slot.
  void expect_last(int object, int slot) const {
    EXPECT_EQ(record_->last_object, object);
    EXPECT_EQ(record_->last_slot, slot);
  }

  // The last part matches the version SetUp registers; the search tests show a per-user stable
  // registration found at user\<version> below the scratch folder.
  const std::wstring runtime_ = in_scratch(L"user\\120.0.2210.91");
  StandinRecord* record_ = nullptr;
};

TEST_F(InterfaceCallTest, EnvironmentControllerAndSettings) {
  LPWSTR version = nullptr;
  ASSERT_EQ(environment_->get_BrowserVersionString(&version), S_OK);
  EXPECT_EQ(taken(version), L"120.0.2210.91");
  // Slot 5 is the number the table in webview2_api_test.cpp gives get_BrowserVersionString; each
  // expect_last below checks against that table the same way.
  expect_last(kStandinEnvironment, 5);

  ICoreWebView2Controller* controller = nullptr;
  ControllerHandler created([&](HRESULT code, ICoreWebView2Controller* made) {
    EXPECT_EQ(code, S_OK);
    controller = made;
    return S_OK;
  });
  ASSERT_EQ(environment_->CreateCoreWebView2Controller(nullptr, &created), S_OK);
  ASSERT_EQ(created.calls, 1);
  ASSERT_NE(controller, nullptr);

  // The one call here that takes a struct by value; the record shows only that slot 6 was reached.
  controller->put_Bounds(RECT{0, 0, 1280, 720});
  expect_last(kStandinController, 6);
  controller->put_IsVisible(TRUE);
  expect_last(kStandinController, 4);
  // last_number holds the first argument, so TRUE arrives as 1.
  EXPECT_EQ(record_->last_number, TRUE);

  ICoreWebView2* webview = nullptr;
  ASSERT_EQ(controller->get_CoreWebView2(&webview), S_OK);
  ASSERT_NE(webview, nullptr);
  ICoreWebView2Settings* settings = nullptr;
  ASSERT_EQ(webview->get_Settings(&settings), S_OK);
  ASSERT_NE(settings, nullptr);
  // Pointer-to-member entries make each call go through the vtable at the declared slot; each
  // setter's getter sits at the odd slot just before it.
  const struct {
    HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*put)(BOOL);
    int slot;
  } puts[] = {
      {&ICoreWebView2Settings::put_IsScriptEnabled, 4},
      {&ICoreWebView2Settings::put_IsWebMessageEnabled, 6},
      {&ICoreWebView2Settings::put_AreDevToolsEnabled, 12},
      {&ICoreWebView2Settings::put_AreDefaultContextMenusEnabled, 14},
      {&ICoreWebView2Settings::put_IsZoomControlEnabled, 18},
  };
  for (const auto& each : puts) {
    (settings->*each.put)(FALSE);
    expect_last(kStandinSettings, each.slot);
    EXPECT_EQ(record_->last_number, FALSE);
  }

  // Closing comes last, after the settings, as the backend orders it; slot 24.
  controller->Close();
  expect_last(kStandinController, 24);
}

TEST_F(InterfaceCallTest, PageServingBridgeAndNavigation) {
  ICoreWebView2Controller* controller = nullptr;
  ControllerHandler created([&](HRESULT, ICoreWebView2Controller* made) {
    controller = made;
    return S_OK;
  });
  environment_->CreateCoreWebView2Controller(nullptr, &created);
  ASSERT_NE(controller, nullptr);
  ICoreWebView2* webview = nullptr;
  controller->get_CoreWebView2(&webview);
  ASSERT_NE(webview, nullptr);

  // The filter's text and its context both reach the record: last_text is the string argument,
  // last_number the context.
  webview->AddWebResourceRequestedFilter(L"http://pallund.localhost/*",
                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  expect_last(kStandinWebView, 57);
  EXPECT_STREQ(record_->last_text, L"http://pallund.localhost/*");
  EXPECT_EQ(record_->last_number, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);

  std::wstring requested;
  ResourceHandler serve(
      [&](ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) {
        EXPECT_EQ(sender, webview);
        ICoreWebView2WebResourceRequest* request = nullptr;
        EXPECT_EQ(args->get_Request(&request), S_OK);
        LPWSTR uri = nullptr;
        request->get_Uri(&uri);
        requested = taken(uri);
        // Starts at ALL so that a getter that wrote nothing fails the DOCUMENT check below.
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL;
        args->get_ResourceContext(&context);
        EXPECT_EQ(context, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
        ICoreWebView2WebResourceResponse* response = nullptr;
        // No content stream, so the record's refuse_content_responses rule does not touch this
        // response.
        EXPECT_EQ(environment_->CreateWebResourceResponse(nullptr, 200, L"OK",
                                                          L"Content-Type: text/html", &response),
                  S_OK);
        EXPECT_STREQ(record_->last_text, L"Content-Type: text/html");
        return args->put_Response(response);
      });
  EventRegistrationToken token{};
  ASSERT_EQ(webview->add_WebResourceRequested(&serve, &token), S_OK);
  EXPECT_EQ(serve.calls, 1);
  EXPECT_EQ(requested, L"http://pallund.localhost/news");
  EXPECT_EQ(record_->response_status, 200);
  EXPECT_TRUE(record_->response_put);
  EXPECT_EQ(token.value, 55);

  std::wstring script_id;
  ScriptAddedHandler added([&](HRESULT code, LPCWSTR id) {
    EXPECT_EQ(code, S_OK);
    script_id = id;
    return S_OK;
  });
  webview->AddScriptToExecuteOnDocumentCreated(L"/* bridge */", &added);
  EXPECT_EQ(script_id, L"standin-script-1");
  EXPECT_EQ(record_->last_slot, 27);
  EXPECT_STREQ(record_->last_text, L"/* bridge */");

  std::wstring source;
  std::wstring message;
  MessageHandler received([&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
    LPWSTR text = nullptr;
    args->get_Source(&text);
    source = taken(text);
    // text is reused as the out-parameter: taken has already freed the source string, and this
    // call overwrites the pointer.
    args->TryGetWebMessageAsString(&text);
    message = taken(text);
    return S_OK;
  });
  webview->add_WebMessageReceived(&received, &token);
  EXPECT_EQ(source, L"http://pallund.localhost/");
  EXPECT_EQ(message, L"{\"id\":1}");
  EXPECT_EQ(token.value, 34);

  NavigationHandler starting([&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
    LPWSTR uri = nullptr;
    args->get_Uri(&uri);
    const bool local = taken(uri).starts_with(L"http://pallund.localhost/");
    return args->put_Cancel(local ? FALSE : TRUE);
  });
  webview->add_NavigationStarting(&starting, &token);
  EXPECT_EQ(record_->navigation_cancelled, TRUE);
  EXPECT_EQ(token.value, 7);

  std::wstring result;
  ScriptRunHandler ran([&](HRESULT, LPCWSTR json) {
    result = json;
    return S_OK;
  });
  webview->ExecuteScript(L"1 + 1", &ran);
  EXPECT_EQ(result, L"2");
  // ExecuteScript's completion also arrives before the call returns; only the slot is checked
  // here, not the object.
  EXPECT_EQ(record_->last_slot, 29);

  webview->PostWebMessageAsJson(L"{\"id\":1,\"ok\":true}");
  expect_last(kStandinWebView, 32);
  webview->Navigate(L"http://pallund.localhost/");
  expect_last(kStandinWebView, 5);
  EXPECT_STREQ(record_->last_text, L"http://pallund.localhost/");
  webview->remove_WebMessageReceived(token);
  expect_last(kStandinWebView, 35);
}

}  // namespace
}  // namespace pallund::win32::testing
