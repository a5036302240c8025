/*
 * Tests the parsing of the relay's posts and the building of replies, event scripts and page
 * scripts, plus the check of which URIs count as local. A post is a JSON envelope with the
 * document URI, whether the frame is the top one, and the call as JSON text. parse_page_message
 * turns it into a command name, its arguments and a flag for a local main frame. Anything it
 * cannot decode comes back as an error with a text.
 */
#include <gtest/gtest.h>

#include "shell/local_origin.hpp"
#include "shell/page_messages.hpp"

namespace pallund::shell {
namespace {

// One post of the relay, as it writes it.
std::string post(const std::string& document, bool top, const std::string& call) {
  // The call goes in as a string, not a nested object, so an envelope whose "call" is an object
  // has to be rejected.
  return Json{{"document", document}, {"top", top}, {"call", call}}.dump();
}

TEST(PageMessagesTest, ReadsTheRelaysPostsAndTheCallInside) {
  auto call =
      parse_page_message(post("pallund-app://localhost/news", true,
                              R"({"id":7,"cmd":"has_flag","args":{"name":"accepted_tos"}})"));
  // ASSERT stops the test before the result is dereferenced when parsing failed.
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "has_flag");
  EXPECT_EQ(call->args, Json({{"name", "accepted_tos"}}));
  // The result is true because the document has the shell scheme and host and the post came from
  // the top frame.
  EXPECT_TRUE(call->from_local_origin);
  // Missing or null arguments are an empty object; other values are handed on as they are.
  const std::string local = "pallund-app://localhost/";
  EXPECT_EQ(parse_page_message(post(local, true, R"({"cmd":"x"})"))->args, Json::object());
  EXPECT_EQ(parse_page_message(post(local, true, R"({"cmd":"x","args":null})"))->args,
            Json::object());
  EXPECT_EQ(parse_page_message(post(local, true, R"({"cmd":"x","args":[1]})"))->args,
            Json::array({1}));
}

// A non-local sender still parses successfully; locality is only reported in from_local_origin and
// is never a reason to reject.
TEST(PageMessagesTest, OnlyTheMainFrameOfALocalDocumentCounts) {
  const std::string call = R"({"id":1,"cmd":"set_flag","args":{"name":"x"}})";
  struct Case {
    const char* document;
    bool top;
    bool local;
  };
  // The second case shows that a local document in a subframe is not local. The fourth shows that
  // a port on the shell scheme already makes the origin foreign.
  for (const Case& c : {Case{"pallund-app://localhost/", true, true},
                        Case{"pallund-app://localhost/", false, false},
                        Case{"http://127.0.0.1:8080/outside.html", true, false},
                        Case{"pallund-app://localhost:8080/", true, false},
                        Case{"data:text/html,x", true, false}, Case{"about:blank", true, false}}) {
    auto parsed = parse_page_message(post(c.document, c.top, call));
    // The streamed document text names the case that failed.
    ASSERT_TRUE(parsed) << c.document;
    EXPECT_EQ(parsed->from_local_origin, c.local) << c.document << " top " << c.top;
  }
}

// Every input must fail, and every failure must carry a non-empty error text.
TEST(PageMessagesTest, WhatCannotBeDecodedIsAnErrorWithAText) {
  const std::string local = "pallund-app://localhost/";
  // The first four inputs are not a JSON object at all: empty text, an array, cut-off JSON, and
  // raw bytes.
  for (const std::string& bad :
       {std::string(), std::string("[]"), std::string("{"), std::string("\xff\xfe"),
        // The relay's envelope without one of its parts, or with parts of the wrong type.
        Json{{"top", true}, {"call", "{}"}}.dump(),
        Json{{"document", local}, {"call", R"({"cmd":"x"})"}}.dump(),
        Json{{"document", local}, {"top", "yes"}, {"call", R"({"cmd":"x"})"}}.dump(),
        Json{{"document", local}, {"top", true}, {"call", Json{{"cmd", "x"}}}}.dump(),
        // The call inside: no JSON, a lone surrogate that JSON.stringify writes as an escape,
        // invalid UTF-8, no command name.
        post(local, true, "{"), post(local, true, R"({"cmd":"has_flag","args":{"name":"\ud800"}})"),
        std::string(R"({"document":"pallund-app://localhost/","top":true,"call":"{\"cmd\":\")"
                    "\xc3\x28"
                    R"(\"}"})"),
        post(local, true, R"({"id":1})"), post(local, true, R"({"cmd":5})"),
        post(local, true, "null")}) {
    auto parsed = parse_page_message(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_FALSE(parsed.error().empty());
  }
}

// reply_text wraps the value as {"ok":..,"value":..} and leaves "</script>" as it is.
// events_script passes the array of events to the relay's events() as one quoted JSON string. It
// is guarded by globalThis.__pallundRelay&&, so it does nothing on a page without the relay.
TEST(PageMessagesTest, AnswersAndEventsCarryJsonThatStaysValid) {
  EXPECT_EQ(reply_text(true, JsonText(Json({{"a", "</script>"}}))),
            R"({"ok":true,"value":{"a":"</script>"}})");
  EXPECT_EQ(reply_text(false, JsonText(Json("command x not found"))),
            R"({"ok":false,"value":"command x not found"})");
  EXPECT_EQ(events_script({event_text("client:progress", JsonText(Json({{"type", "done"}}))),
                           event_text("e", JsonText())}),
            R"(globalThis.__pallundRelay&&globalThis.__pallundRelay.events()"
            R"("[{\"event\":\"client:progress\",\"payload\":{\"type\":\"done\"}},)"
            R"({\"event\":\"e\",\"payload\":null}]");)");
  // A joined text goes out whole.
  const auto middle = std::make_shared<const std::string>(R"("x":[1,2)");
  // joined concatenates prefix, shared middle and suffix: "{" + "\"x\":[1,2" + "]}" gives
  // {"x":[1,2]}, which is then embedded unchanged.
  EXPECT_EQ(reply_text(true, JsonText::joined("{", middle, "]}")),
            R"({"ok":true,"value":{"x":[1,2]}})");
  EXPECT_EQ(event_text("e", JsonText::joined(R"({"type":"done",)", middle, "]}")),
            R"({"event":"e","payload":{"type":"done","x":[1,2]}})");
  // Invalid UTF-8 from a file name must not break the answer or the script.
  EXPECT_NE(reply_text(true, JsonText(Json(std::string("\xff")))).find("\xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_NE(
      events_script({event_text("e", JsonText(Json(std::string("\xff"))))}).find("\xEF\xBF\xBD"),
      std::string::npos);
}

// Only the first three platform facts appear in the checked object, and the quotes in the install
// path must come out escaped. Neither script may contain an '@'.
TEST(PageMessagesTest, ScriptsCarryThePlatformFactsAndThePostExpression) {
  const std::string page = page_script({"linux", "/", "/home/\"q\"/Pallund", "linux-x86_64"});
  EXPECT_NE(
      page.find(R"({"os":"linux","separator":"/","defaultInstallPath":"/home/\"q\"/Pallund"})"),
      std::string::npos);
  EXPECT_EQ(page.find('@'), std::string::npos);
  // The expression given to relay_script becomes the relay's post function.
  const std::string relay = relay_script("postText");
  EXPECT_NE(relay.find("const post = postText;"), std::string::npos);
  EXPECT_EQ(relay.find('@'), std::string::npos);
}

// local_url prefixes the shell scheme and host. The scheme with host localhost counts as local
// with or without a path, query or fragment. Other schemes, a longer host, a port, user info and
// the empty string are all rejected.
TEST(LocalOriginTest, OnlyTheShellSchemeAndHostAreLocal) {
  EXPECT_EQ(local_url("index.html"), "pallund-app://localhost/index.html");
  for (const char* uri :
       {"pallund-app://localhost/index.html", "pallund-app://localhost/", "pallund-app://localhost",
        "pallund-app://localhost?x", "pallund-app://localhost/settings#top"}) {
    EXPECT_TRUE(is_local_origin(uri)) << uri;
  }
  for (const char* uri :
       {"http://localhost/index.html", "https://localhost/", "about:blank",
        "pallund-app://localhost.example.com/", "pallund-app://localhost:80/",
        "pallund-app://evil/", "pallund-app://user@localhost/", "file:///index.html", ""}) {
    EXPECT_FALSE(is_local_origin(uri)) << uri;
  }
}

}  // namespace
}  // namespace pallund::shell
