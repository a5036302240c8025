/*
 * Checks how commands are looked up and how their JSON arguments are decoded, using LauncherTest's
 * invoke, whose outcome has an ok flag and a JSON value. Most rejections here also assert that no
 * report log or app data folder exists afterwards, so decoding must fail before any file is
 * touched. Command names must match exactly, extra keys are tolerated, and a missing key is
 * reported with both key and command named. Host commands are refused unless the call comes from
 * the embedded page in the main window.
 */
#include <gtest/gtest.h>

#include "app/dispatcher.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

using testing::LauncherTest;

using Dispatcher = LauncherTest;

TEST_F(Dispatcher, NamesMatchExactly) {
  // Case changes, a leading or trailing space and the empty name all miss. The failure text echoes
  // the name exactly as given, so "" yields "command  not found" with two spaces.
  for (const char* name : {"Has_flag", "has_flag ", " has_flag", "HAS_FLAG", "nope", ""}) {
    auto outcome = invoke(name, {{"name", "accepted_tos"}});
    EXPECT_FALSE(outcome.ok) << name;
    EXPECT_EQ(outcome.value, "command " + std::string(name) + " not found");
  }
  // An unknown command is not logged: the report log file must not exist afterwards.
  EXPECT_FALSE(std::filesystem::exists(report_log()));
}

struct DecodeCase {
  Json value;
  bool accepted;
};

class NewsIdDecoding : public LauncherTest, public ::testing::WithParamInterface<DecodeCase> {};

// Every refusal must leave the report log absent, and its text must name both the key and the
// command so a caller can tell which argument failed.
TEST_P(NewsIdDecoding, AcceptsOnlyIntegerNumbersInRange) {
  Json args = {{"latestNewsId", GetParam().value}};
  auto outcome = invoke("has_unread_news", args);
  EXPECT_EQ(outcome.ok, GetParam().accepted) << GetParam().value.dump() << " " << outcome.value;
  if (!GetParam().accepted) {
    const std::string text = outcome.value.get<std::string>();
    EXPECT_NE(text.find("latestNewsId"), std::string::npos) << text;
    EXPECT_NE(text.find("has_unread_news"), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(report_log()));
}

// Strings, fractions, negatives, null, booleans and arrays are refused. 42.0 passes because it is
// whole, and the range is 0 to 4294967295, with 4294967296 one past the top.
INSTANTIATE_TEST_SUITE_P(
    Table, NewsIdDecoding,
    ::testing::Values(DecodeCase{Json("5"), false}, DecodeCase{Json(7.5), false},
                      DecodeCase{Json(-1), false}, DecodeCase{Json(4294967296ULL), false},
                      DecodeCase{Json(nullptr), false}, DecodeCase{Json(true), false},
                      DecodeCase{Json::array({1}), false}, DecodeCase{Json(-0.5), false},
                      DecodeCase{Json(4294967295ULL), true}, DecodeCase{Json(0), true},
                      DecodeCase{Json(42.0), true}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(Dispatcher, MissingKeyIsRejectedNamingKeyAndCommandWithoutTouchingFiles) {
  auto outcome = invoke("set_flag", Json::object());
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.value, "invalid arguments for command set_flag: key name is missing");
  EXPECT_FALSE(std::filesystem::exists(app_data()));
}

TEST_F(Dispatcher, ExtraKeysAreIgnored) {
  auto outcome = invoke("has_flag", {{"name", "accepted_tos"}, {"other", 1}});
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value, false);
}

// The missing eventName is an ordinary invalid-arguments failure even though it is detected inside
// the command's task, and no event may have been emitted by then.
TEST_F(Dispatcher, TaskCommandRejectsBadArgumentsFromInsideItsTask) {
  auto outcome =
      invoke("download_client", {{"manifestUrl", "http://127.0.0.1:1/x"}, {"targetDir", "/t"}});
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.value,
            "invalid arguments for command download_client: key eventName is missing");
  EXPECT_TRUE(app_->events().empty());
}

// Each guard condition is tested on its own: the right window without the embedded flag, then the
// embedded flag in a window other than main.
TEST_F(Dispatcher, HostCommandsOnlyFromTheEmbeddedPageInMain) {
  auto foreign = shell::invoke_and_wait(*bridge_, "has_flag", {{"name", "x"}}, "main", false);
  EXPECT_FALSE(foreign.ok);
  auto other_window = shell::invoke_and_wait(*bridge_, "has_flag", {{"name", "x"}}, "second", true);
  EXPECT_FALSE(other_window.ok);
}

}  // namespace
}  // namespace pallund
