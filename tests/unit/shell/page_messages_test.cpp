#include <gtest/gtest.h>

#include "shell/local_origin.hpp"
#include "shell/page_messages.hpp"

namespace pallund::shell {
namespace {

TEST(PageMessagesTest, ParsesCallsAndRefusesWhatTheScriptNeverSends) {
  const std::string token = "t0k3n";
  auto call = parse_page_call(
      R"({"id":7,"cmd":"has_flag","args":{"name":"accepted_tos"},"token":"t0k3n"})", token);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 7u);
  EXPECT_EQ(call->name, "has_flag");
  EXPECT_EQ(call->args, Json({{"name", "accepted_tos"}}));
  // Missing or null arguments are an empty object; other values are handed on as they are.
  EXPECT_EQ(parse_page_call(R"({"id":1,"cmd":"x","token":"t0k3n"})", token)->args, Json::object());
  EXPECT_EQ(parse_page_call(R"({"id":1,"cmd":"x","args":null,"token":"t0k3n"})", token)->args,
            Json::object());
  EXPECT_EQ(parse_page_call(R"({"id":1,"cmd":"x","args":[1],"token":"t0k3n"})", token)->args,
            Json::array({1}));
  for (const char* bad :
       {"", "[]", "{", R"({"cmd":"x","token":"t0k3n"})", R"({"id":-1,"cmd":"x","token":"t0k3n"})",
        R"({"id":"1","cmd":"x","token":"t0k3n"})", R"({"id":1.5,"cmd":"x","token":"t0k3n"})",
        R"({"id":1,"cmd":5,"token":"t0k3n"})", R"({"id":1,"token":"t0k3n"})",
        // Without the page script's token: posted by some other frame.
        R"({"id":1,"cmd":"x"})", R"({"id":1,"cmd":"x","token":"guess"})",
        R"({"id":1,"cmd":"x","token":null})"}) {
    EXPECT_FALSE(parse_page_call(bad, token)) << bad;
  }
}

TEST(PageMessagesTest, TokensAreFreshAndLong) {
  const std::string first = new_page_token(), second = new_page_token();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);
}

TEST(PageMessagesTest, RepliesAndEventsAreScriptsWithJsonLiterals) {
  EXPECT_EQ(reply_script(3, true, Json({{"a", "</script>"}})),
            R"(window.__shell&&window.__shell._reply(3,true,{"a":"</script>"});)");
  EXPECT_EQ(reply_script(4, false, Json("command x not found")),
            R"(window.__shell&&window.__shell._reply(4,false,"command x not found");)");
  EXPECT_EQ(event_script("client:progress", Json({{"type", "done"}})),
            R"(window.__shell&&window.__shell._event("client:progress",{"type":"done"});)");
  // Invalid UTF-8 from a file name must not break the script.
  const std::string script = event_script("e", Json(std::string("\xff")));
  EXPECT_NE(script.find("\"\xEF\xBF\xBD\""), std::string::npos);
}

TEST(PageMessagesTest, BridgeScriptCarriesThePlatformFacts) {
  const std::string script =
      bridge_script({"linux", "/", "/home/\"q\"/Pallund", "linux-x86_64"}, "abc", "postText");
  EXPECT_NE(
      script.find(R"({"os":"linux","separator":"/","defaultInstallPath":"/home/\"q\"/Pallund"})"),
      std::string::npos);
  EXPECT_NE(script.find("const post = postText;"), std::string::npos);
  EXPECT_NE(script.find(R"(const token = "abc";)"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos);
}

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
