/*
 * Tests the startup guard that refuses Windows versions below 10.0 with pack 0 and build 10586,
 * and the setup hook that applies it. is_supported compares the four parts in order, major first.
 * setup_app takes an injected version source and exit function, so a refusal shows up here as one
 * log line, one shown message and exit code 1 instead of ending the test process. The last two
 * tests check that once setup_app has run, panics and uncaught exceptions on any thread land in
 * the report log.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/panic.hpp"
#include "launcher/startup/setup_hook.hpp"
#include "support/test_env.hpp"

namespace pallund::startup {
namespace {

struct OrderCase {
  WindowsVersion version;
  bool accepted;
};

class VersionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VersionOrder, ComparesLexicographically) {
  EXPECT_EQ(is_supported(GetParam().version), GetParam().accepted)
      << debug_text(GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionOrder,
    ::testing::Values(OrderCase{{10, 0, 0, 10586}, true}, OrderCase{{10, 0, 0, 10585}, false},
                      OrderCase{{10, 0, 0, 22631}, true}, OrderCase{{6, 3, 0, 9600}, false},
                      OrderCase{{6, 1, 1, 7601}, false}, OrderCase{{10, 1, 0, 0}, true},
                      OrderCase{{11, 0, 0, 0}, true}, OrderCase{{10, 0, 1, 0}, true},
                      OrderCase{{9, 99, 99, 99999}, false}, OrderCase{{0xFFFFFFFF, 0, 0, 0}, true}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(VersionGuard, RefusalLineUsesTheRecordsDebugForm) {
  EXPECT_EQ(refusal_log_message({6, 1, 1, 7601}),
            "unsupported windows version current=WindowsVersion { major: 6, minor: 1, pack: 1, "
            "build: 7601 } minimum=WindowsVersion { major: 10, minor: 0, pack: 0, build: 10586 }");
}

class SetupHook : public testing::LauncherTest {
 protected:
  // The version function returns the given record, and the exit function only records the code, so
  // the test keeps running.
  SetupEnvironment environment(WindowsVersion version) {
    return {[version] { return version; }, [this](int code) { exit_codes_.push_back(code); }};
  }
  std::vector<int> exit_codes_;
};

TEST_F(SetupHook, AcceptedSystemWritesNothingAndShowsNothing) {
  setup_app(*app_, environment({10, 0, 0, 22631}));
  EXPECT_TRUE(exit_codes_.empty());
  EXPECT_TRUE(app_->messages().empty());
  EXPECT_FALSE(std::filesystem::exists(report_log()));
}

TEST_F(SetupHook, RefusedSystemLogsOnceShowsTheMessageAndExitsWithOne) {
  setup_app(*app_, environment({6, 3, 0, 9600}));
  ASSERT_EQ(log_messages().size(), 1u);
  EXPECT_EQ(log_messages()[0], refusal_log_message({6, 3, 0, 9600}));
  ASSERT_EQ(app_->messages().size(), 1u);
  EXPECT_EQ(app_->messages()[0].title, "Pallund Launcher");
  EXPECT_EQ(app_->messages()[0].text,
            "Nem támogatott Windows verzió.\nMinimum: Windows 10 (build 10586 / 1511) vagy újabb.");
  EXPECT_EQ(exit_codes_, std::vector<int>{1});
}

TEST_F(SetupHook, RefusalWithoutAppDataFolderStillShowsAndExits) {
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  setup_app(*app_, environment({6, 3, 0, 9600}));
  EXPECT_EQ(app_->messages().size(), 1u);
  EXPECT_EQ(exit_codes_, std::vector<int>{1});
  // With HOME and XDG_DATA_HOME unset there is nowhere to log. The message and exit must still
  // happen, and no data folder may appear under the test root.
  EXPECT_FALSE(std::filesystem::exists(root_.path() / "data"));
}

TEST_F(SetupHook, PanicAfterSetupIsRecordedInTheLog) {
  // EXPECT_DEATH runs the block in a child process, so setup_app must install its handler there.
  // The log the dying child writes is then read back in the parent.
  EXPECT_DEATH(
      {
        setup_app(*app_, environment({10, 0, 0, 22631}));
        pallund::panic(std::string("boom\nsecond line"));
      },
      "");
  const std::string text = log_text();
  EXPECT_NE(text.find("] [PANIC] panicked at tests/unit/launcher/version_guard_test.cpp:"),
            std::string::npos)
      << text;
  // The panic text's line break is kept, and the entry ends with a line feed.
  EXPECT_TRUE(text.ends_with(":\nboom\nsecond line\n")) << text;
}

TEST_F(SetupHook, UncaughtExceptionOnAnyThreadIsRecorded) {
  // An exception escaping a std::thread function terminates the process. The log must show it
  // recorded as a panic followed by the exception's text.
  EXPECT_DEATH(
      {
        setup_app(*app_, environment({10, 0, 0, 22631}));
        std::thread([] { throw std::runtime_error("worker failed"); }).join();
      },
      "");
  EXPECT_NE(log_text().find("[PANIC] panicked at "), std::string::npos);
  EXPECT_NE(log_text().find(":\nworker failed\n"), std::string::npos);
}

}  // namespace
}  // namespace pallund::startup
