// The window's web view against the stand-in runtime: what its handlers do with the events a real
// runtime raises (new windows, failed processes, the page's messages, requests whose response
// cannot be made), and that whatever may show a dialog runs from the window queue, after the
// runtime's handler has returned.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shell/bridge.hpp"
#include "shell/event_extension.hpp"
#include "shell/win32/page_guards.hpp"
#include "shell/win32/page_link.hpp"
#include "shell/win32/webview_page.hpp"
#include "shell/win32/wide_text.hpp"
#include "shell/win32/window_queue.hpp"
#include "webview2_test_support.hpp"

namespace pallund::win32::testing {
namespace {

constexpr int kProcessFailedSlot = 25;
constexpr int kMessageSlot = 34;
constexpr int kNewWindowSlot = 44;

class WebViewPageTest : public LoaderTest {
 protected:
  void SetUp() override {
    registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.2210.91");
    install_runtime(runtime_, kStandinLibrary);
    auto started = start();
    ASSERT_TRUE(started) << started.error().text;
    ASSERT_NE(environment_, nullptr);
    record_ = standin_record(runtime_);
    raise_ = standin_raise(runtime_);
    ASSERT_NE(record_, nullptr);
    ASSERT_NE(raise_, nullptr);
    auto queue = WindowQueue::create();
    ASSERT_TRUE(queue) << queue.error();
    queue_ = std::move(*queue);
    // The bridge runs every command by counting it and resolving it with its own arguments; attach
    // sends the link's answers through page_.post.
    link_ = std::make_unique<PageLink>("main", registry_, *queue_);
    extensions_.push_back(std::make_unique<shell::EventExtension>(registry_));
    bridge_ = std::make_unique<shell::Bridge>(
        nullptr,
        [this](shell::CommandCall& call) {
          ++commands_run_;
          call.reply.resolve(call.args);
          return true;
        },
        extensions_, [](std::string_view, std::string_view, bool local) { return local; });
    link_->attach(bridge_.get(), [this](const std::string& json) { page_.post(json); });
  }

  // The events only count or record what the page reports, so tests check them after drain.
  void create() {
    PageEvents events;
    events.ready = [this] { ++ready_; };
    events.failed = [this](const std::string& text) { failed_.push_back(text); };
    events.lost = [this](const std::string& text) { lost_.push_back(text); };
    events.open_outside = [this](const std::string& url) { opened_.push_back(url); };
    page_.create(environment_, nullptr, {"http://pallund.localhost/", "/* bridge */", {}, false},
                 *link_, *queue_, std::move(events));
  }

  // Runs everything queued so far.
  void drain() {
    // Posts a marker task and pumps window messages in 100 ms waits until the marker has run.
    // ASSERT_LT fails the test and returns after 60 seconds.
    bool reached = false;
    queue_->post([&] { reached = true; });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reached) {
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the window queue stopped";
      MSG message;
      // With no handles to wait on, WAIT_OBJECT_0 means input arrived; a timeout loops back to
      // check the time limit.
      if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      }
    }
  }

  void expect_last(int object, int slot) const {
    EXPECT_EQ(record_->last_object, object);
    EXPECT_EQ(record_->last_slot, slot);
  }

  // Member initialisers run after the LoaderTest base, so scratch_ already exists when in_scratch
  // is called.
  const std::wstring runtime_ = in_scratch(L"user\\120.0.2210.91");
  StandinRecord* record_ = nullptr;
  StandinRaiseFunction raise_ = nullptr;
  std::unique_ptr<WindowQueue> queue_;
  std::shared_ptr<shell::EventRegistry> registry_ = std::make_shared<shell::EventRegistry>();
  std::unique_ptr<PageLink> link_;
  shell::Extensions extensions_;
  std::unique_ptr<shell::Bridge> bridge_;
  WebViewPage page_;
  int commands_run_ = 0;
  int ready_ = 0;
  std::vector<std::string> failed_;
  std::vector<std::string> lost_;
  std::vector<std::string> opened_;
};

TEST_F(WebViewPageTest, ReadyAndThePagesCallsRunAfterTheHandlersReturned) {
  create();
  // The stand-in completes everything inside the calls that start it.
  EXPECT_EQ(ready_, 0);
  drain();
  EXPECT_EQ(ready_, 1);
  EXPECT_TRUE(failed_.empty());

  link_->open();
  const std::string call = R"({"document":"http://pallund.localhost/","top":true,)"
                           R"("call":"{\"id\":1,\"cmd\":\"echo\",\"args\":{\"a\":1}}"})";
  const std::wstring post = wide(R"({"post":1,"doc":"1-2-3-4","text":)" + Json(call).dump() + "}");
  ASSERT_EQ(raise_(kMessageSlot, post.c_str(), 0), S_OK);
  EXPECT_EQ(commands_run_, 0) << "the call ran inside the runtime's handler";
  drain();
  // The second drain also runs tasks that the first drain's tasks posted.
  drain();
  EXPECT_EQ(commands_run_, 1);
  expect_last(kStandinWebView, 32);  // the answer, posted to the page
}

TEST_F(WebViewPageTest, NoNewWindowEverOpens) {
  create();
  drain();
  struct Case {
    const wchar_t* uri;
    const char* opened;     // to the system browser
    const wchar_t* loaded;  // in the window
  };
  // http and https addresses outside the app go to the system browser unchanged, with the scheme's
  // case kept. A local address loads in the window. Other schemes, empty text and a URL containing
  // a line break do neither.
  for (const Case& c : {
           Case{L"https://forum.pallund.hu/", "https://forum.pallund.hu/", nullptr},
           Case{L"HTTP://example.com/a?b", "HTTP://example.com/a?b", nullptr},
           Case{L"http://pallund.localhost/news", nullptr, L"http://pallund.localhost/news"},
           Case{L"file:///C:/Windows/System32/calc.exe", nullptr, nullptr},
           Case{L"javascript:alert(1)", nullptr, nullptr},
           Case{L"about:blank", nullptr, nullptr},
           Case{L"", nullptr, nullptr},
           Case{L"https://example.com/\nx", nullptr, nullptr},
       }) {
    opened_.clear();
    // Reset for each case, so a flag or slot left by an earlier case cannot make this one pass.
    record_->new_window_handled = FALSE;
    record_->last_slot = 0;
    ASSERT_EQ(raise_(kNewWindowSlot, c.uri, 0), S_OK);
    EXPECT_TRUE(record_->new_window_handled) << c.uri;
    EXPECT_TRUE(opened_.empty()) << "opened inside the runtime's handler";
    drain();
    if (c.opened) {
      EXPECT_EQ(opened_, std::vector<std::string>{c.opened}) << c.uri;
    } else {
      EXPECT_TRUE(opened_.empty()) << c.uri;
    }
    if (c.loaded) {
      expect_last(kStandinWebView, 5);
      EXPECT_STREQ(record_->last_text, c.loaded);
    } else {
      // Slot 5 is what a loaded case records, so any other last slot shows nothing was loaded.
      EXPECT_NE(record_->last_slot, 5) << c.uri;
    }
  }
}

TEST_F(WebViewPageTest, AFailedRendererReloadsAndAFailedBrowserEndsTheProgram) {
  create();
  drain();
  for (int kind : {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE,
                   COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED,
                   COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED}) {
    record_->last_slot = 0;
    ASSERT_EQ(raise_(kProcessFailedSlot, nullptr, kind), S_OK);
    drain();
    EXPECT_EQ(record_->last_slot, 3) << kind;  // only the failure's kind was read
  }
  // Each renderer exit up to kMaxReloads reloads only from the queue. During raise_, the last call
  // is still on the failure's arguments; after drain, it is on the web view.
  for (int i = 0; i < kMaxReloads; ++i) {
    record_->last_slot = 0;
    ASSERT_EQ(
        raise_(kProcessFailedSlot, nullptr, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED),
        S_OK);
    EXPECT_EQ(record_->last_object, kStandinProcessFailedArgs) << "reloaded inside the handler";
    drain();
    expect_last(kStandinWebView, 31);
  }
  EXPECT_TRUE(lost_.empty());
  // A renderer that keeps failing.
  raise_(kProcessFailedSlot, nullptr, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  drain();
  ASSERT_EQ(lost_.size(), 1u);

  lost_.clear();
  // A browser exit reports the page as lost with no reload before it, and does so only once the
  // queue runs.
  raise_(kProcessFailedSlot, nullptr, COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  EXPECT_TRUE(lost_.empty());
  drain();
  EXPECT_EQ(lost_, std::vector<std::string>{"a WebView2 böngészőfolyamata váratlanul leállt"});
}

TEST_F(WebViewPageTest, TheRuntimeHearsThatTheWindowMoved) {
  create();
  drain();
  // moved reaches the controller at once; no drain is needed.
  page_.moved();
  expect_last(kStandinController, 23);
}

// The stand-in answers the first request while the handler is added: here with no assets at all,
// and a runtime that makes no response with content.
TEST_F(WebViewPageTest, ARequestWhoseResponseCannotBeMadeGetsAnErrorResponse) {
  record_->refuse_content_responses = true;
  create();
  EXPECT_TRUE(record_->response_put) << "left without a response, it would go to the network";
  EXPECT_EQ(record_->response_status, 500);
  EXPECT_FALSE(record_->response_had_content);

  record_->refuse_content_responses = false;
  // Cleared so the checks below see only the second create's response, which has content and
  // status 404 since there are no assets.
  record_->response_put = false;
  create();
  EXPECT_TRUE(record_->response_put);
  EXPECT_EQ(record_->response_status, 404);
  EXPECT_TRUE(record_->response_had_content);
  drain();
}

}  // namespace
}  // namespace pallund::win32::testing
