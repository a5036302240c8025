// Contract of whole-file reads and writes and of append-only writing.
#include "platform/append_file.hpp"

#include <gtest/gtest.h>

#include "platform/file_io.hpp"
#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

// The 200 KiB file holds every byte value, NUL included, in turn, so any byte lost or changed in
// the round trip shows.
TEST(PlatformFileIo, WholeFilesAreReadAndWrittenExactly) {
  TempDir dir;
  const fs::path path = dir.path() / "f.bin";
  std::string big(200 * 1024, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 256);
  ASSERT_TRUE(platform::write_whole_file(path, big));
  EXPECT_EQ(*platform::read_whole_file(path), big);
  // A shorter write must cut the longer content away, and "\r\n" must come back byte for byte,
  // without newline translation.
  ASSERT_TRUE(platform::write_whole_file(path, "short\r\n"));
  EXPECT_EQ(*platform::read_whole_file(path), "short\r\n") << "truncated before writing";
  // Writing nothing succeeds and leaves an empty file.
  ASSERT_TRUE(platform::write_whole_file(path, ""));
  EXPECT_EQ(*platform::read_whole_file(path), "");

  const auto& expected = system::expected();
  // The error codes are compared with the system's own table, not with portable conditions.
  EXPECT_EQ(platform::read_whole_file(dir.path() / "missing").error(), expected.missing_file);
  EXPECT_EQ(platform::write_whole_file(dir.path() / "missing" / "f", "x").error(),
            expected.missing_folder);
  // Reading a folder as a whole file fails.
  EXPECT_FALSE(platform::read_whole_file(dir.path()));
}

// The cap is inclusive: a 4096-byte file reads under a cap of 4096 and is refused as TooLarge
// under 4095.
TEST(PlatformFileIo, ASmallRecordIsReadUpToItsCapAndRefusedBeyondIt) {
  TempDir dir;
  const fs::path path = dir.path() / "record.json";
  write_file(path, std::string(4096, 'x'));
  EXPECT_EQ(platform::read_small_file(path, 4096)->size(), 4096u);
  EXPECT_EQ(platform::read_small_file(path, 4095).error(),
            platform::os_error(platform::OsCondition::TooLarge));
  // Refused from its size: a sparse file far beyond the cap costs nothing to turn away.
  fs::resize_file(path, std::uintmax_t{2} << 30);
  // The file now claims 2 << 30 = 2,147,483,648 bytes.
  EXPECT_EQ(platform::read_small_file(path, 4096).error(),
            platform::os_error(platform::OsCondition::TooLarge));
  EXPECT_EQ(platform::read_small_file(dir.path() / "missing", 10).error(),
            system::expected().missing_file);
  // A folder is refused both by the capped read and by a plain open.
  EXPECT_FALSE(platform::read_small_file(dir.path(), 10));
  EXPECT_FALSE(platform::open_for_reading(dir.path()));
}

// append_file opens the file first, creating it when absent, and only then calls the callback that
// composes the text to add.
TEST(PlatformFileIo, AppendingAddsToTheEndAndComposesAfterTheOpen) {
  TempDir dir;
  const fs::path path = dir.path() / "report.log";
  bool existed_when_composed = false;
  ASSERT_TRUE(platform::append_file(path, [&] {
    existed_when_composed = fs::exists(path);
    return std::string("first\n");
  }));
  EXPECT_TRUE(existed_when_composed);
  // Another opener may hold the file meanwhile.
  auto reader = platform::open_for_reading(path);
  ASSERT_TRUE(reader);
  // The second append succeeds while the reader is still open, and its text follows the first.
  ASSERT_TRUE(platform::append_file(path, [] { return std::string("second\n"); }));
  EXPECT_EQ(read_file(path), "first\nsecond\n");

  bool composed = false;
  const fs::path in_missing = dir.path() / "missing" / "report.log";
  // When the folder is missing, the open fails before the composer runs. The error is the text of
  // the system's missing-folder code, and no folder is made.
  auto failed = platform::append_file(in_missing, [&] {
    composed = true;
    return std::string("x");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), platform::io_error_text(system::expected().missing_folder));
  EXPECT_FALSE(composed);
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace pallund::testing
