// The Win32 shell around WebView2, under Wine: the page's origin, the answers from the embedded
// assets, the bridge's link to the page (who may call, in which order answers come back, which
// document gets them), the window queue and the window's geometry and icon.

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/path_encoding.hpp"
#include "shell/assets.hpp"
#include "shell/bridge.hpp"
#include "shell/event_extension.hpp"
#include "shell/win32/main_window.hpp"
#include "shell/win32/native_dialogs.hpp"
#include "shell/win32/page_link.hpp"
#include "shell/win32/page_origin.hpp"
#include "shell/win32/resource_answer.hpp"
#include "shell/win32/window_queue.hpp"

namespace pallund::win32 {
namespace {

// Exercises the Win32 shell pieces directly on the test thread, with no WebView2 instance. The
// Brotli helper sizes its buffer with BrotliEncoderMaxCompressedSize, compresses, then shrinks the
// string to the real size, so the asset answerer gets real compressed bytes to inflate; a failed
// compression fails the test. Work posted to a WindowQueue runs only while this thread dispatches
// its messages, so every queue test calls pump_until or drain after posting. The PageLink fixture
// wires a link, a bridge with test-defined commands and an event extension to one shared
// EventRegistry. It records each message meant for the page, with its nested JSON decoded.
std::string compressed(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::string out(size, '\0');
  const bool ok = BrotliEncoderCompress(
      BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
      reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_TRUE(ok);
  out.resize(size);
  return out;
}

// Runs the calling thread's messages until `done` holds; fails the test after a generous limit
// (a hang, not a timing).
template <class Done>
void pump_until(Done done) {
  // The limit is checked once per turn of the loop, so a hang fails after about 60 seconds instead
  // of blocking the run.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    // A failed ASSERT here returns from pump_until only; the calling test then goes on and fails
    // on its own expectations.
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the window queue stopped";
    MSG message;
    // With no handles, the wait ends when input arrives or after 100 ms, so `done` is checked
    // again at least that often. The inner loop then dispatches every message already waiting
    // before `done` is checked.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
  }
}

// Runs everything queued so far (and whatever that queues in turn).
void drain(WindowQueue& queue) {
  bool reached = false;
  // The marker runs after everything posted before it, because items run in posting order. An item
  // queued while those run lands behind the marker, but it can still run in the same dispatch
  // round; tests that need it for certain call drain twice.
  queue.post([&] { reached = true; });
  pump_until([&] { return reached; });
}

// The origin must be exactly http on pallund.localhost with the default port and no user part. Any
// path, query or fragment after it is accepted.
TEST(PageOrigin, OnlyTheExactOriginCounts) {
  for (const char* uri :
       {"http://pallund.localhost", "http://pallund.localhost/",
        "http://pallund.localhost/index.html", "http://pallund.localhost?x",
        "http://pallund.localhost#top", "http://pallund.localhost/settings?tab=1"}) {
    EXPECT_TRUE(is_page_origin(uri)) << uri;
  }
  // Rejected here: another scheme, an explicit port, a longer host or one with a suffix, a user
  // part, the origin appearing only inside a query, other schemes, and the empty string.
  for (const char* uri :
       {"https://pallund.localhost/", "http://pallund.localhost:8080/",
        "http://pallund.localhost.example.com/", "http://pallund.localhostx/",
        "http://user@pallund.localhost/", "http://evil/?http://pallund.localhost/",
        "file:///C:/index.html", "about:blank", ""}) {
    EXPECT_FALSE(is_page_origin(uri)) << uri;
  }
  // page_url joins the name to the origin's root, so an empty name gives the root with its slash.
  EXPECT_EQ(page_url("index.html"), "http://pallund.localhost/index.html");
  EXPECT_EQ(page_url(""), "http://pallund.localhost/");
}

class ResourceAnswerTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so these strings exist before assets_ is built.
  // assets_ keeps raw pointers into them, so they must outlive it.
  const std::string index_ = compressed("<!doctype html><title>Pallund</title>");
  const std::string script_ = compressed("console.log(1)");
  const std::string style_ = compressed("body{}");
  // These bytes are not Brotli data, so inflating /broken.js fails; that failure is what gives the
  // 500 below.
  const std::string broken_ = "not brotli at all";
  std::vector<shell::EmbeddedAsset> assets_{
      {"/index.html", reinterpret_cast<const unsigned char*>(index_.data()), index_.size()},
      {"/assets/app-1a2b.js", reinterpret_cast<const unsigned char*>(script_.data()),
       script_.size()},
      {"/assets/app.css", reinterpret_cast<const unsigned char*>(style_.data()), style_.size()},
      {"/broken.js", reinterpret_cast<const unsigned char*>(broken_.data()), broken_.size()},
  };
};

TEST_F(ResourceAnswerTest, FilesOfTheOriginWithTheirTypesAndIndexForEveryOtherPath) {
  struct Case {
    const char* uri;
    const char* type;
    const char* body;
  };
  // The query (?v=2) and the fragment (#x) are dropped before the lookup, and the type follows the
  // file's extension. Any path that matches no asset, even one ending in .png, is answered with
  // index.html as text/html.
  for (const Case& c : {
           Case{"http://pallund.localhost/", "text/html", "<!doctype html><title>Pallund</title>"},
           Case{"http://pallund.localhost/assets/app-1a2b.js?v=2", "text/javascript",
                "console.log(1)"},
           Case{"http://pallund.localhost/assets/app.css#x", "text/css", "body{}"},
           Case{"http://pallund.localhost/settings", "text/html",
                "<!doctype html><title>Pallund</title>"},
           Case{"http://pallund.localhost/no/such/file.png", "text/html",
                "<!doctype html><title>Pallund</title>"},
       }) {
    const ResourceAnswer answer = answer_resource(assets_, c.uri);
    EXPECT_EQ(answer.status, 200) << c.uri;
    EXPECT_EQ(answer.headers, std::string("Content-Type: ") + c.type) << c.uri;
    EXPECT_EQ(answer.body, c.body) << c.uri;
  }
}

// Each outcome still carries a status: 403 for a foreign origin or an empty address, 500 for an
// asset that cannot be inflated, and 404 only when index.html itself is absent.
TEST_F(ResourceAnswerTest, EveryRequestIsAnsweredEvenWhenNoFileFits) {
  EXPECT_EQ(answer_resource(assets_, "http://pallund.localhost.evil.com/").status, 403);
  EXPECT_EQ(answer_resource(assets_, "").status, 403);
  EXPECT_EQ(answer_resource(assets_, "http://pallund.localhost/broken.js").status, 500);
  // Starting at begin() + 1 drops the first entry, /index.html, and keeps the rest.
  std::vector<shell::EmbeddedAsset> no_index(assets_.begin() + 1, assets_.end());
  const ResourceAnswer missing = answer_resource(no_index, "http://pallund.localhost/");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "the front end holds no index.html");
}

// 4 threads × 500 posts = 2000 items. The test checks each thread's own order; how the threads
// interleave is left open. off_thread and total are plain ints, but only queued items touch them,
// and the test checks that each item ran on the window thread.
TEST(WindowQueue, WorkFromManyThreadsRunsOnTheWindowThreadInPostingOrder) {
  auto queue = WindowQueue::create();
  ASSERT_TRUE(queue) << queue.error();
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  int off_thread = 0;
  int total = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        (*queue)->post([&, t, i] {
          if (!(*queue)->on_window_thread()) ++off_thread;
          seen[static_cast<std::size_t>(t)].push_back(i);
          ++total;
        });
      }
    });
  }
  // The test thread pumps, so the items run here while the posters may still be posting.
  pump_until([&] { return total == kThreads * kEach; });
  // Joining only after the pump is fine: total reaching 2000 means every post was made.
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(off_thread, 0);
  for (const auto& one : seen) {
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(one[static_cast<std::size_t>(i)], i);
  }
}

TEST(WindowQueue, WorkQueuedDuringAnItemRunsAfterIt) {
  auto queue = WindowQueue::create();
  ASSERT_TRUE(queue) << queue.error();
  std::vector<std::string> order;
  (*queue)->post([&] {
    (*queue)->post([&] { order.push_back("inner"); });
    order.push_back("outer");
  });
  (*queue)->post([&] { order.push_back("second"); });
  drain(**queue);
  // "inner" was queued while "outer" ran, after "second" had already been queued, so it runs last.
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "second", "inner"}));
}

// The link between a page and a bridge whose commands the tests define; what the page would
// receive is collected in `delivered`, answers with their reply decoded.
class PageLinkTest : public ::testing::Test {
 protected:
  // Order matters: the link and the event extension share registry_, the bridge needs the
  // extensions, and attach needs both the bridge and the link.
  PageLinkTest() {
    auto made = WindowQueue::create();
    EXPECT_TRUE(made);
    queue_ = std::move(*made);
    link_ = std::make_unique<PageLink>("main", registry_, *queue_);
    extensions_.push_back(std::make_unique<shell::EventExtension>(registry_));
    // The bridge gets no app, a handler for the test's commands, the event extension, and a
    // permission callback.
    bridge_ = std::make_unique<shell::Bridge>(
        nullptr,
        [this](shell::CommandCall& call) {
          ++commands_run_;
          if (call.name == "echo") {
            call.reply.resolve(call.args);
          } else if (call.name == "progress") {
            // A long command: events from a worker, then the reply from the same worker.
            workers_.emplace_back([this, reply = call.reply] {
              link_->send_event("client:progress", JsonText(Json{{"n", 1}}));
              link_->send_event("client:progress", JsonText(Json{{"n", 2}}));
              reply.resolve("done");
            });
          } else if (call.name == "later") {
            // Holding the reply keeps call "later" unanswered until the test resolves it.
            later_ = call.reply;
          } else {
            // Returning false makes the bridge treat the name as unknown; the answer is "command
            // nope not found", as the first link test expects.
            return false;
          }
          return true;
        },
        extensions_, [](std::string_view, std::string_view, bool local) { return local; });
    // "text" arrives as a JSON string holding JSON, so it is parsed again. That way the
    // expectations compare values instead of serialised text.
    link_->attach(bridge_.get(), [this](const std::string& json) {
      Json message = Json::parse(json);
      if (message.contains("text"))
        message["text"] = Json::parse(message["text"].get<std::string>());
      // A run of events counts as its events, one after the other.
      if (message.contains("events")) {
        // "events" is a JSON array serialised as text. Each element is stored as its own {"event":
        // text} entry, the same shape event() builds.
        for (const Json& sent : Json::parse(message["events"].get<std::string>())) {
          delivered_.push_back(Json{{"event", sent.dump()}});
        }
        return;
      }
      delivered_.push_back(std::move(message));
    });
  }

  // Workers call into link_, so they must be joined before the members are destroyed.
  ~PageLinkTest() override {
    for (auto& worker : workers_) worker.join();
  }

  // One post of the relay, as the glue sends it.
  static std::string post(std::uint64_t n, const std::string& name, Json args = Json::object(),
                          const std::string& document = "http://pallund.localhost/",
                          bool top = true) {
    // The call is nested as text twice: the call inside "text", and "text" inside the post, along
    // with the document key kDoc.
    const std::string call = Json{{"id", n}, {"cmd", name}, {"args", std::move(args)}}.dump();
    const std::string text = Json{{"document", document}, {"top", top}, {"call", call}}.dump();
    return Json{{"post", n}, {"doc", kDoc}, {"text", text}}.dump();
  }

  // "text" is an object here because the attach callback has already decoded it.
  static Json answer(std::uint64_t n, bool ok, Json value, const char* doc = kDoc) {
    return Json{{"answer", n}, {"doc", doc}, {"text", {{"ok", ok}, {"value", std::move(value)}}}};
  }

  // Every post carries this document key unless a test replaces it.
  static constexpr const char* kDoc = "1-2-3-4";

  static Json event(Json payload) {
    return Json{
        {"event", Json{{"event", "client:progress"}, {"payload", std::move(payload)}}.dump()}};
  }

  std::unique_ptr<WindowQueue> queue_;
  std::shared_ptr<shell::EventRegistry> registry_ = std::make_shared<shell::EventRegistry>();
  std::unique_ptr<PageLink> link_;
  shell::Extensions extensions_;
  std::unique_ptr<shell::Bridge> bridge_;
  std::vector<Json> delivered_;
  std::vector<std::thread> workers_;
  int commands_run_ = 0;
  shell::Reply later_;
};

TEST_F(PageLinkTest, TheTopDocumentOfTheOriginIsAnswered) {
  link_->open();
  // The source /settings is on the origin and in the top frame, so its echo is answered with its
  // own arguments.
  link_->receive("http://pallund.localhost/settings",
                 post(7, "echo", {{"a", 1}}, "http://pallund.localhost/settings"));
  link_->receive("http://pallund.localhost/", post(8, "nope"));
  drain(*queue_);
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[0], answer(7, true, {{"a", 1}}));
  // An unknown command is still answered, with ok false.
  EXPECT_EQ(delivered_[1], answer(8, false, "command nope not found"));
}

TEST_F(PageLinkTest, CallsFromElsewhereAreRefusedAndEveryReadablePostIsAnswered) {
  link_->open();
  const std::string refused =
      "echo not allowed: the calling page or window has no permission for it";
  struct Case {
    const char* source;
    const char* document;
    bool top;
  };
  std::uint64_t n = 0;
  // Nine cases: six bad browser sources, then three where the relay reports a subframe or a
  // foreign document.
  for (const Case& c : {
           // The browser's address of the posting document decides, whatever the relay says.
           Case{"https://pallund.localhost/", "http://pallund.localhost/", true},
           Case{"http://pallund.localhost.evil.com/", "http://pallund.localhost/", true},
           Case{"http://pallund.localhost:81/", "http://pallund.localhost/", true},
           Case{"https://example.com/", "http://pallund.localhost/", true},
           Case{"about:blank", "http://pallund.localhost/", true},
           Case{"", "http://pallund.localhost/", true},
           // And the relay's account of its document must agree.
           Case{"http://pallund.localhost/", "http://pallund.localhost/", false},
           Case{"http://pallund.localhost/", "https://example.com/", true},
           Case{"http://pallund.localhost/", "pallund-app://localhost/", true},
       }) {
    link_->receive(c.source, post(++n, "echo", Json::object(), c.document, c.top));
  }
  // Posts 1 to 9 are the refused ones; the rest are answered as unreadable.
  const std::uint64_t from_elsewhere = n;
  // "text" that is not JSON, or is not a string, still has a post number and a document key, so it
  // gets a "could not be read" answer.
  link_->receive("http://pallund.localhost/",
                 Json{{"post", ++n}, {"doc", kDoc}, {"text", "not json"}}.dump());
  link_->receive("http://pallund.localhost/",
                 Json{{"post", ++n}, {"doc", kDoc}, {"text", 5}}.dump());
  // Without a number, or without the key of a document, there is nothing to answer.
  const std::string long_key(44, '1');
  // None of these yields both a usable number and a document key: a missing, negative or string
  // number, a missing or numeric doc, a non-object, or the long key.
  for (const std::string& unreadable :
       {std::string("not json"), std::string(R"({"text":"x","doc":"1"})"),
        std::string(R"({"post":-1,"doc":"1","text":"x"})"),
        std::string(R"({"post":"1","doc":"1","text":"x"})"), std::string("[1]"),
        std::string(R"({"post":1,"text":"x"})"), std::string(R"({"post":1,"doc":1,"text":"x"})"),
        Json{{"post", 1}, {"doc", long_key}, {"text", "x"}}.dump()}) {
    link_->receive("http://pallund.localhost/", unreadable);
  }
  drain(*queue_);
  // No case reached the handler, not even the refused ones.
  EXPECT_EQ(commands_run_, 0);
  // n is 11 here: nine refusals plus the two unreadable texts. The unanswerable posts add nothing.
  ASSERT_EQ(delivered_.size(), n);
  for (std::uint64_t i = 0; i < from_elsewhere; ++i) {
    EXPECT_EQ(delivered_[i], answer(i + 1, false, refused)) << i;
  }
  for (std::uint64_t i = from_elsewhere; i < n; ++i) {
    EXPECT_EQ(delivered_[i]["answer"], i + 1);
    EXPECT_EQ(delivered_[i]["text"]["ok"], false);
    EXPECT_TRUE(delivered_[i]["text"]["value"].get<std::string>().starts_with(
        "the call could not be read"));
  }
}

TEST_F(PageLinkTest, CallsBeforeOpenWaitForItAndTheEventsOfACallComeBeforeItsReply) {
  // Before open(), posts are held: after draining, no command has run and nothing has been
  // delivered.
  link_->receive("http://pallund.localhost/",
                 post(1, "plugin:event|listen", {{"event", "client:progress"}}));
  link_->receive("http://pallund.localhost/", post(2, "progress"));
  drain(*queue_);
  EXPECT_EQ(commands_run_, 0);
  EXPECT_TRUE(delivered_.empty());
  link_->open();
  // The progress worker sends from its own thread, so the test pumps until all four messages have
  // come in.
  pump_until([&] { return delivered_.size() == 4; });
  EXPECT_EQ(delivered_[0]["answer"], 1);
  EXPECT_EQ(delivered_[0]["text"]["ok"], true);
  // The worker's events come before its "done" reply, and both come after the listen answer.
  EXPECT_EQ(delivered_[1], event({{"n", 1}}));
  EXPECT_EQ(delivered_[2], event({{"n", 2}}));
  EXPECT_EQ(delivered_[3], answer(2, true, "done"));
}

TEST_F(PageLinkTest, ANewDocumentGetsNothingMeantForTheOldOne) {
  // Post 3 is made before new_document(), and it is never answered.
  link_->receive("http://pallund.localhost/", post(3, "echo", {{"held", true}}));
  link_->new_document();
  link_->open();
  link_->receive("http://pallund.localhost/",
                 post(1, "plugin:event|listen", {{"event", "client:progress"}}));
  link_->receive("http://pallund.localhost/", post(2, "later"));
  drain(*queue_);
  // Only the listen answer is delivered; "later" is still unresolved.
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0]["answer"], 1);
  // Queued for the old document, still on their way when the new one starts.
  later_.resolve("late");
  link_->send_event("client:progress", JsonText(Json{{"n", 1}}));
  link_->new_document();
  // The second new_document() removes the listener that the old document registered.
  EXPECT_FALSE(registry_->has_listeners("client:progress"));
  link_->receive("http://pallund.localhost/", post(1, "echo", {{"fresh", true}}));
  // A post of the old document that arrives after the new one began: its answer carries the old
  // document's key, which the new document's glue ignores.
  Json late_post = Json::parse(post(1, "echo", {{"old", true}}));
  // The post keeps its number but carries another document key; the answer is still sent, with
  // that key.
  late_post["doc"] = "9-9-9-9";
  link_->receive("http://pallund.localhost/", late_post.dump());
  drain(*queue_);
  // Three deliveries in all: the listen answer, "fresh" and "old". The "late" reply and the event
  // sent before the switch never appear.
  ASSERT_EQ(delivered_.size(), 3u);
  EXPECT_EQ(delivered_[1], answer(1, true, {{"fresh", true}}));
  EXPECT_EQ(delivered_[2], answer(1, true, {{"old", true}}, "9-9-9-9"));
}

// A message taken in inside the runtime's handler is handled once the handler returned, and only
// while its document is still the page's.
TEST_F(PageLinkTest, MessagesTakenInInsideTheHandlerRunFromTheQueue) {
  link_->open();
  // arrived() only queues the message: right after the call, no command has run.
  link_->arrived("http://pallund.localhost/", post(1, "echo", {{"now", true}}));
  EXPECT_EQ(commands_run_, 0);
  // Two drains, since handling the queued message can itself post work behind the first marker.
  drain(*queue_);
  drain(*queue_);
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0], answer(1, true, {{"now", true}}));

  link_->arrived("http://pallund.localhost/", post(2, "echo", {{"gone", true}}));
  // new_document() comes before the queued message is handled, so the message is dropped: one
  // command run, one delivery.
  link_->new_document();
  drain(*queue_);
  drain(*queue_);
  EXPECT_EQ(commands_run_, 1);
  EXPECT_EQ(delivered_.size(), 1u);
}

TEST_F(PageLinkTest, TheDocumentScriptDefinesTheShellOnlyInTheOriginsTopFrame) {
  const std::string script =
      link_->document_script({"windows", "\\", "C:\\Pallund", "windows-x86_64"});
  // Read by the browser check of the test script, which runs it in each kind of frame.
  if (const char* out = std::getenv("PALLUND_DOCUMENT_SCRIPT_OUT")) {
    std::ofstream(out, std::ios::binary) << script;
  }
  // The guard must be the script's first text, so nothing in it runs outside the origin's top
  // frame.
  EXPECT_EQ(script.find("if (window === window.top && window.location.origin === "
                        "\"http://pallund.localhost\""),
            0u);
}

TEST(MainWindowGeometry, FixedSizeCentredWithoutSizingFrameOrMaximiseBox) {
  // A default config has no sizing frame and no maximise box, but keeps the minimise box and the
  // system menu. Setting both flags brings back the sizing frame and the maximise box.
  shell::WindowConfig config;
  const DWORD style = window_style(config);
  EXPECT_EQ(style & WS_THICKFRAME, 0u);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
  EXPECT_NE(style & WS_SYSMENU, 0u);
  config.resizable = true;
  config.maximizable = true;
  EXPECT_NE(window_style(config) & WS_THICKFRAME, 0u);
  EXPECT_NE(window_style(config) & WS_MAXIMIZEBOX, 0u);

  // The expected outer size comes from AdjustWindowRectEx on the 1280×720 client area, with the
  // same style and no menu.
  RECT client{0, 0, 1280, 720};
  AdjustWindowRectEx(&client, style, FALSE, 0);
  const LONG width = client.right - client.left;
  const LONG height = client.bottom - client.top;
  // Centred in a 1920×1040 work area: left = (1920 − width) / 2 and top = (1040 − height) / 2,
  // with integer division.
  const RECT frame = centred_frame(1280, 720, style, RECT{0, 0, 1920, 1040});
  EXPECT_EQ(frame.right - frame.left, width);
  EXPECT_EQ(frame.bottom - frame.top, height);
  EXPECT_EQ(frame.left, (1920 - width) / 2);
  EXPECT_EQ(frame.top, (1040 - height) / 2);
  // A screen smaller than the window keeps the title bar reachable.
  const RECT small = centred_frame(1280, 720, style, RECT{100, 50, 1124, 650});
  EXPECT_EQ(small.left, 100);
  EXPECT_EQ(small.top, 50);
}

// Every folder name Windows allows comes back as the same path, an unpaired surrogate too.
TEST(FolderDialog, TheChosenFolderKeepsEveryName) {
  // The names include a non-ASCII name, a lone high surrogate, a lone low surrogate and a
  // character outside the Basic Multilingual Plane. Converting each to text and back must give the
  // identical wide string.
  for (const std::wstring& chosen :
       {std::wstring(L"C:\\Játékok\\Pallund"),
        std::wstring(L"C:\\a\xD800"
                     L"b"),
        std::wstring(L"D:\\\xDC01"), std::wstring(L"C:\\\U0001F3AE")}) {
    EXPECT_EQ(platform::path_from_utf8(folder_text(chosen)).native(), chosen);
  }
}

TEST(MainWindowEvents, MovingTheWindowIsReported) {
  int moved = 0;
  WindowEvents events;
  events.moved = [&] { ++moved; };
  auto window = MainWindow::create(shell::WindowConfig{}, {}, std::move(events));
  // Without a display no window can be made, so the test is skipped instead of failed.
  if (!window) GTEST_SKIP() << "no window without a display: " << window.error();
  // Moving the window by code triggers at least one report.
  SetWindowPos((*window)->handle(), nullptr, 40, 30, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GE(moved, 1);
  const int before = moved;
  RECT dragged{50, 50, 300, 300};
  // SendMessageW handles WM_MOVING before it returns, so exactly one more report is expected.
  SendMessageW((*window)->handle(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&dragged));
  EXPECT_EQ(moved, before + 1);
}

TEST(MainWindowIcon, MadeFromTheContextsPixels) {
  // 32 × 32 × 4 = 4096 bytes, one opaque pixel of the same colour in each group of four.
  std::vector<std::uint8_t> rgba(32 * 32 * 4, 0);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 0x45;
    rgba[i + 1] = 0x82;
    rgba[i + 2] = 0xE0;
    rgba[i + 3] = 0xFF;
  }
  HICON icon = icon_from_pixels({rgba, 32, 32});
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  // GetIconInfo creates bitmaps that the caller owns, hence the DeleteObject calls before
  // DestroyIcon.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);

  // 100 bytes are far fewer than the 4096 that a 32×32 image needs, so no icon is made. Empty
  // pixels give none either.
  EXPECT_EQ(icon_from_pixels({std::span<const std::uint8_t>(rgba).first(100), 32, 32}), nullptr);
  EXPECT_EQ(icon_from_pixels({}), nullptr);
}

}  // namespace
}  // namespace pallund::win32
