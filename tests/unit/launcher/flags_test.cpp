/*
 * Tests named flags, which are files in the app data's flags folder. has_flag reports whether that
 * path exists, set_flag writes "1" into it, and the news marker last_seen_news_id is a flag that
 * holds a decimal id. Names that could leave the folder are refused and logged without touching
 * the disk. A read or parse failure shows up both as the command's error text and as report log
 * lines. The table test fixes how the marker is parsed: surrounding whitespace is trimmed, an
 * absent or blank file reads as 0, and ids must fit 0 to 4294967295.
 */
#include <gtest/gtest.h>

#include "support/test_env.hpp"

namespace pallund {
namespace {

using testing::LauncherTest;
using testing::read_file;
using testing::write_file;

using Flags = LauncherTest;

TEST_F(Flags, FreshProfileThenSetFlag) {
  // Merely reading a flag on a fresh profile must not create the app data folder.
  EXPECT_EQ(invoke("has_flag", {{"name", "accepted_tos"}}).value, false);
  EXPECT_FALSE(std::filesystem::exists(app_data()));

  auto set = invoke("set_flag", {{"name", "accepted_tos"}});
  ASSERT_TRUE(set.ok) << set.value;
  // A successful set_flag answers null, and its write creates the folders along the way.
  EXPECT_EQ(set.value, nullptr);
  EXPECT_EQ(read_file(app_data() / "flags" / "accepted_tos"), "1");
  EXPECT_EQ(invoke("has_flag", {{"name", "accepted_tos"}}).value, true);
  EXPECT_FALSE(std::filesystem::exists(report_log()));
}

TEST_F(Flags, FolderOfTheFlagsNameCountsAsSetButCannotBeWritten) {
  // Existence alone decides has_flag, so a directory counts as set. Writing over it fails with the
  // OS error text and exactly one log line naming the path and the error.
  std::filesystem::create_directories(app_data() / "flags" / "accepted_tos");
  EXPECT_EQ(invoke("has_flag", {{"name", "accepted_tos"}}).value, true);
  auto set = invoke("set_flag", {{"name", "accepted_tos"}});
  ASSERT_FALSE(set.ok);
  EXPECT_EQ(set.value, "Is a directory (os error 21)");
  ASSERT_EQ(log_messages().size(), 1u);
  EXPECT_EQ(log_messages()[0], "set_flag write failed name=accepted_tos path=" +
                                   (app_data() / "flags" / "accepted_tos").string() +
                                   " error=Is a directory (os error 21)");
}

TEST_F(Flags, RefusedNamesTouchNothing) {
  // Refused names: empty, the two dot names, both separator styles, a drive-like colon and an
  // absolute path.
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "c:x", "/etc/passwd"}) {
    EXPECT_FALSE(invoke("has_flag", {{"name", name}}).ok) << name;
    EXPECT_FALSE(invoke("set_flag", {{"name", name}}).ok) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(app_data() / "flags"));
  auto messages = log_messages();
  // Seven names times two commands give 14 lines, one per refusal. The two commands log under
  // different prefixes, as the first two lines show.
  ASSERT_EQ(messages.size(), 14u);
  EXPECT_EQ(messages[0].rfind("has_flag error name= error=", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1].rfind("set_flag flag_path failed name= error=", 0), 0u) << messages[1];
}

TEST_F(Flags, ANameHoldingANulIsRefusedNotCutShort) {
  // The 16-character name has a NUL after accepted_tos. Cut short at the NUL it would name the
  // real flag, so the test checks that file never appears. The error text keeps the NUL raw, while
  // the log escapes it as \x00.
  const std::string name("accepted_tos\0-no", 16);
  const std::string text = "invalid flag name: \"" + name + "\"";
  auto set = invoke("set_flag", {{"name", name}});
  EXPECT_FALSE(set.ok);
  EXPECT_EQ(set.value, text);
  EXPECT_FALSE(std::filesystem::exists(app_data() / "flags" / "accepted_tos"));
  auto has = invoke("has_flag", {{"name", name}});
  EXPECT_FALSE(has.ok);
  EXPECT_EQ(has.value, text);
  EXPECT_EQ(log_messages(),
            (std::vector<std::string>{
                "set_flag flag_path failed name=accepted_tos\\x00-no error=invalid flag name: "
                "\"accepted_tos\\x00-no\"",
                "has_flag error name=accepted_tos\\x00-no error=invalid flag name: "
                "\"accepted_tos\\x00-no\""}));
}

TEST_F(Flags, MarkerIsAFlagToo) {
  EXPECT_EQ(invoke("has_flag", {{"name", "last_seen_news_id"}}).value, false);
  ASSERT_TRUE(invoke("set_last_seen_news_id", {{"newsId", 0}}).ok);
  EXPECT_EQ(invoke("has_flag", {{"name", "last_seen_news_id"}}).value, true);
  EXPECT_EQ(read_file(app_data() / "flags" / "last_seen_news_id"), "0");
}

struct MarkerCase {
  std::optional<std::string> content;  // none: no file
  Json result;                         // a number, or the failure text
};

class MarkerFile : public LauncherTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerFile, ReadsAsTheTableSays) {
  const auto& c = GetParam();
  if (c.content) write_file(app_data() / "flags" / "last_seen_news_id", *c.content);
  auto outcome = invoke("get_last_seen_news_id");
  // Numeric results expect success and no log file. Text results expect a failure with exactly
  // that text, which must also appear in the single log line.
  if (c.result.is_number()) {
    ASSERT_TRUE(outcome.ok) << outcome.value;
    EXPECT_EQ(outcome.value, c.result);
    EXPECT_FALSE(std::filesystem::exists(report_log()));
  } else {
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, c.result);
    ASSERT_EQ(log_messages().size(), 1u);
    EXPECT_NE(log_messages()[0].find(c.result.get<std::string>()), std::string::npos);
  }
}

// The expected failure texts for the two parse errors.
const std::string kInvalid = "invalid digit found in string";
const std::string kTooLarge = "number too large to fit in target type";

// One leading plus is accepted, but a minus, an inner space, trailing letters or a second sign are
// invalid digits. Overflow is reported before a later bad character, so 99999999999a is too large
// while a99999999999 fails on its first character. Bytes that are not UTF-8 fail before parsing
// starts.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerFile,
    ::testing::Values(MarkerCase{std::nullopt, 0}, MarkerCase{"", 0}, MarkerCase{" \r\n\t ", 0},
                      MarkerCase{"42", 42}, MarkerCase{"042", 42}, MarkerCase{"+42", 42},
                      MarkerCase{" 42\r\n", 42}, MarkerCase{"\u00a042\u3000", 42},
                      MarkerCase{"4294967295", 4294967295ULL}, MarkerCase{"-1", kInvalid},
                      MarkerCase{"+", kInvalid}, MarkerCase{"4 2", kInvalid},
                      MarkerCase{"42a", kInvalid}, MarkerCase{"++42", kInvalid},
                      MarkerCase{"4+2", kInvalid}, MarkerCase{"4294967296", kTooLarge},
                      MarkerCase{"99999999999a", kTooLarge}, MarkerCase{"a99999999999", kInvalid},
                      MarkerCase{"\xEF\xBB\xBF"
                                 "42",
                                 kInvalid},
                      MarkerCase{"4\xFF", "stream did not contain valid UTF-8"}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(Flags, ParseFailureLineHasPathValueAndError) {
  // One failure yields two entries: the parse line, with the value trimmed to "4 2", and then
  // has_unread_news's own line carrying the same error.
  write_file(app_data() / "flags" / "last_seen_news_id", " 4 2\n");
  auto outcome = invoke("has_unread_news", {{"latestNewsId", 3}});
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.value, kInvalid);
  const auto marker = (app_data() / "flags" / "last_seen_news_id").string();
  EXPECT_EQ(
      log_messages(),
      (std::vector<std::string>{
          "get_last_seen_news_id parse failed path=" + marker + " value=4 2 error=" + kInvalid,
          "has_unread_news get_last_seen_news_id failed latest_news_id=3 error=" + kInvalid}));
}

TEST_F(Flags, UnreadNewsComparesWithTheMarker) {
  auto unread = [this](std::uint64_t id) {
    return invoke("has_unread_news", {{"latestNewsId", id}}).value;
  };
  // With no marker the last seen id is 0, so 0 is not unread and 1 is. Against a marker of 5, only
  // 6 counts as unread: an id must be strictly greater.
  EXPECT_EQ(unread(0), false);
  EXPECT_EQ(unread(1), true);
  ASSERT_TRUE(invoke("set_last_seen_news_id", {{"newsId", 5}}).ok);
  EXPECT_EQ(unread(4), false);
  EXPECT_EQ(unread(5), false);
  EXPECT_EQ(unread(6), true);
  // The top of the range round-trips through the file as plain decimal, and a later smaller id
  // overwrites it rather than being ignored.
  ASSERT_TRUE(invoke("set_last_seen_news_id", {{"newsId", 4294967295ULL}}).ok);
  EXPECT_EQ(read_file(app_data() / "flags" / "last_seen_news_id"), "4294967295");
  EXPECT_EQ(invoke("get_last_seen_news_id").value, 4294967295ULL);
  EXPECT_EQ(unread(4294967295ULL), false);
  ASSERT_TRUE(invoke("set_last_seen_news_id", {{"newsId", 3}}).ok);  // a smaller id replaces it
  EXPECT_EQ(invoke("get_last_seen_news_id").value, 3);
}

}  // namespace
}  // namespace pallund
