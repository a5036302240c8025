/*
 * Tests the launcher's error log in two layers: the pure formatting helpers for timestamps,
 * entries, panic messages and line escaping, and the writers log_error and log_panic, which append
 * to the report log under the test's app data folder. An error entry is escaped into a single
 * line, while a panic writes a header line and then keeps its text's own line breaks. The first
 * write creates both folder and file, later writes only append, unwritable logs are dropped
 * without an error, and concurrent writers never split or interleave lines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "common/line_escape.hpp"
#include "launcher/log/error_log.hpp"
#include "launcher/log/log_format.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

using namespace std::chrono;
using testing::LauncherTest;

struct StampCase {
  std::int64_t millis;  // may be negative: a clock before 1970
  const char* stamp;
};

class TimestampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimestampTest, FormatsUtcWithMilliseconds) {
  // Only negative cases go through millis_since_epoch. Both -1 ms and 400 days before 1970
  // (-86'400'000 × 400) come out as 0 and print as the epoch itself.
  const auto& c = GetParam();
  // The clock's own range ends in 2262, so later stamps go straight to the formatter.
  const std::uint64_t millis =
      c.millis < 0 ? log::millis_since_epoch(system_clock::time_point(milliseconds(c.millis)))
                   : static_cast<std::uint64_t>(c.millis);
  EXPECT_EQ(log::format_timestamp(millis), c.stamp);
}

// The table brackets calendar edges: 2028 and 2000 have a 29 February, while 2027 and 2100 go
// straight to 1 March. 253402300800000, one millisecond after the end of 9999, must print a
// five-digit year rather than fail.
INSTANTIATE_TEST_SUITE_P(
    Stamps, TimestampTest,
    ::testing::Values(StampCase{0, "1970-01-01 00:00:00.000 UTC"},
                      StampCase{-1, "1970-01-01 00:00:00.000 UTC"},
                      StampCase{-86'400'000LL * 400, "1970-01-01 00:00:00.000 UTC"},
                      StampCase{1797267308123LL, "2026-12-14 16:55:08.123 UTC"},
                      StampCase{86'400'000LL - 1, "1970-01-01 23:59:59.999 UTC"},
                      StampCase{1835395200000LL, "2028-02-29 00:00:00.000 UTC"},
                      StampCase{1835395200000LL - 1, "2028-02-28 23:59:59.999 UTC"},
                      StampCase{1803859200000LL, "2027-03-01 00:00:00.000 UTC"},
                      StampCase{1803859200000LL - 1, "2027-02-28 23:59:59.999 UTC"},
                      StampCase{951782400000LL, "2000-02-29 00:00:00.000 UTC"},
                      StampCase{4107542400000LL, "2100-03-01 00:00:00.000 UTC"},
                      StampCase{4107542400000LL - 1, "2100-02-28 23:59:59.999 UTC"},
                      StampCase{253402300799999LL, "9999-12-31 23:59:59.999 UTC"},
                      StampCase{253402300800000LL, "10000-01-01 00:00:00.000 UTC"}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// An entry is the bracketed stamp, the bracketed level, the message and one line feed.
TEST(LogFormat, EntryIsStampLevelMessageAndLineFeed) {
  EXPECT_EQ(log::format_entry(1797267308123ULL, "ERROR", "has_flag error name=x error=y"),
            "[2026-12-14 16:55:08.123 UTC] [ERROR] has_flag error name=x error=y\n");
}

// Without text a panic message is just file:line:column. With text, a colon and a line break come
// first and the text's own breaks are kept.
TEST(PanicMessage, LocationAndOptionalText) {
  EXPECT_EQ(log::panic_message({"src/a.cpp", 12, 5, std::nullopt}), "panicked at src/a.cpp:12:5");
  EXPECT_EQ(log::panic_message({"src/a.cpp", 12, 5, "first\nsecond"}),
            "panicked at src/a.cpp:12:5:\nfirst\nsecond");
}

// Reads an escaped message back, as a person or a tool would read report.log.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    if (text[pos] != '\\') {
      out += text[pos];
    } else if (next == 'x' && pos + 3 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(pos + 2, 2)), nullptr, 16));
      pos += 3;
    } else if (next == 'n' || next == 'r' || next == 't' || next == '\\') {
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\\';
      ++pos;
    } else {
      out += '\\';
    }
  }
  return out;
}

// Valid UTF-8 passes through unchanged, while a lone or invalid byte becomes \xHH. A backslash is
// doubled only where it would otherwise read as an escape, as before n, x, another backslash or an
// escaped line break. Before other letters, or at the end, it stays single, as in C:\new\x\\server
// becoming C:\\new\\x\\\server.
TEST(LogEscape, ControlCharactersAndBrokenUtf8BecomeVisibleEscapesThatReadBack) {
  const struct {
    std::string message;
    std::string logged;
  } cases[] = {
      {"download_client return error error=ACCESS_DENIED",
       "download_client return error error=ACCESS_DENIED"},
      {"name=a\n[2026-01-01 00:00:00.000 UTC] [ERROR] forged",
       "name=a\\n[2026-01-01 00:00:00.000 UTC] [ERROR] forged"},
      {"a\rb\tc", "a\\rb\\tc"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
      {"bad\xFF\xFEname", "bad\\xFF\\xFEname"},
      {"cut \xC3", "cut \\xC3"},
      {"MTA/\xC3\x9C"
       "dv\xC3\xB6zlet.txt",
       "MTA/\xC3\x9C"
       "dv\xC3\xB6zlet.txt"},
      {"full_path=C:\\Pallund\\MTA\\core.dll", "full_path=C:\\Pallund\\MTA\\core.dll"},
      {"C:\\new\\x\\\\server", "C:\\\\new\\\\x\\\\\\server"},
      {"ends in \\", "ends in \\"},
      {"before a break \\\n", "before a break \\\\\\n"},
  };
  for (const auto& c : cases) {
    const std::string logged = text::escape_line(c.message);
    EXPECT_EQ(logged, c.logged);
    // The string_view is built with an explicit length of 3 so the NUL is part of the search set;
    // a plain literal would end at it.
    EXPECT_EQ(logged.find_first_of(std::string_view("\n\r\0", 3)), std::string::npos);
    EXPECT_EQ(unescape(logged), c.message) << logged;
  }
}

using ErrorLog = LauncherTest;

// The forged stamp inside the message must stay within the first line, escaped, so no reader can
// take it for a separate entry.
TEST_F(ErrorLog, AnErrorEntryStaysOneLineWhileAPanicKeepsItsLineBreaks) {
  log::log_error(*app_,
                 "download_client skipped unsafe zip entry name=../x\n"
                 "[2026-01-01 00:00:00.000 UTC] [ERROR] forged\r\x01");
  log::log_panic(report_log(), {"src/a.cpp", 1, 2, "first\nsecond"});
  std::vector<std::string> lines;
  std::istringstream in(log_text());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Four lines: the one error entry, the panic header, then the panic text's two lines.
  ASSERT_EQ(lines.size(), 4u) << log_text();
  EXPECT_TRUE(
      lines[0].ends_with(" UTC] [ERROR] download_client skipped unsafe zip entry name=../x\\n"
                         "[2026-01-01 00:00:00.000 UTC] [ERROR] forged\\r\\x01"))
      << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" UTC] [PANIC] panicked at src/a.cpp:1:2:")) << lines[1];
  EXPECT_EQ(lines[2], "first");
  EXPECT_EQ(lines[3], "second");
}

// The app data folder is confirmed absent first, so the first log_error must create it along with
// the file. The second entry must start right after the first entry's line feed.
TEST_F(ErrorLog, FirstEntryCreatesFolderAndFileAndOnlyAppends) {
  ASSERT_FALSE(std::filesystem::exists(app_data()));
  log::log_error(*app_, "one");
  log::log_error(*app_, "two");
  EXPECT_EQ(log_messages(), (std::vector<std::string>{"one", "two"}));
  const std::string text = log_text();
  EXPECT_EQ(text.substr(0, 1), "[");
  EXPECT_NE(text.find(" UTC] [ERROR] one\n["), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(ErrorLog, UnwritableLogIsSilentlyDropped) {
  // A folder where the file should be: opening fails even for root.
  std::filesystem::create_directories(report_log());
  // Opening a directory as the log file fails, yet log_error must return normally and leave the
  // directory in place.
  log::log_error(*app_, "lost");
  EXPECT_TRUE(std::filesystem::is_directory(report_log()));

  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  log::log_error(*app_, "no folder at all");  // returns normally
}

// Thread t pads its messages with 100 + 20·t copies of the letter 'a' + t; for t = 3 that is 160
// 'd's. A torn or interleaved write would leave a line whose tail does not match its thread.
TEST_F(ErrorLog, ConcurrentWritersProduceWholeLines) {
  constexpr int kThreads = 8, kPerThread = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      const std::string padding(static_cast<size_t>(100 + t * 20), static_cast<char>('a' + t));
      for (int i = 0; i < kPerThread; ++i) {
        log::log_error(*app_,
                       "thread=" + std::to_string(t) + " i=" + std::to_string(i) + " " + padding);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::istringstream in(log_text());
  int lines = 0;
  std::vector<int> per_thread(kThreads);
  for (std::string line; std::getline(in, line); ++lines) {
    ASSERT_EQ(line.rfind("[", 0), 0u) << line;
    auto pos = line.find("] [ERROR] thread=");
    ASSERT_NE(pos, std::string::npos) << line;
    // 17 is the length of "] [ERROR] thread=", so this reads the thread's single digit. With 8
    // threads the digit never needs two places.
    int t = line[pos + 17] - '0';
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    const std::string padding(static_cast<size_t>(100 + t * 20), static_cast<char>('a' + t));
    ASSERT_TRUE(line.ends_with(" " + padding)) << line;
    ++per_thread[static_cast<size_t>(t)];
  }
  // Exactly 8 × 1000 = 8000 lines with 1000 per thread: nothing was lost, merged or split.
  EXPECT_EQ(lines, kThreads * kPerThread);
  for (int count : per_thread) EXPECT_EQ(count, kPerThread);
}

}  // namespace
}  // namespace pallund
