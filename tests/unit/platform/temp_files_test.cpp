// The temporary files of the platform layer, as a contract: every system's implementation passes
// these tests with its own row of expectations.
#include "platform/temp_files.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "platform/platform_facts.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

using namespace std::chrono_literals;

// One row of expected behaviour per system; the tests look up the row whose os equals
// platform_facts().os and compare against its fields instead of branching on the system
// themselves.
struct TempFileContract {
  std::string os;
  bool vanishing_has_no_name;          // the vanishing file never shows in the folder
  std::error_code reader_write_error;  // what writing through the read-only handle gives
  bool files_have_owners;              // other users' files can exist in the folder
};

// Scans the static table in order and returns the first row whose os matches; on a system without
// a row it throws, so every test that asks for the contract fails with that message rather than
// passing without a check.
const TempFileContract& contract() {
  static const TempFileContract kContracts[] = {
      {"linux", true, std::error_code(EBADF, std::system_category()), true},
      // FILE_FLAG_DELETE_ON_CLOSE: the name stays until the last handle closes.
      {"windows", false, std::error_code(5, std::system_category()), false},
  };
  for (const auto& row : kContracts) {
    if (row.os == platform::platform_facts().os) return row;
  }
  throw std::runtime_error("no temporary-file contract for " + platform::platform_facts().os);
}

class TempFiles : public ::testing::Test {
 protected:
  // The fixture makes a "tmp" folder inside the test's TempDir and points the temporary folder at
  // it, so names() sees only entries the test itself made.
  TempFiles() {
    tmp_ = dir_.path() / "tmp";
    fs::create_directories(tmp_);
    tmp_env_ = std::make_unique<system::ScopedTempFolder>(tmp_);
  }

  // Sorted so comparisons do not depend on the order the directory iterator yields; an empty
  // folder gives an empty vector.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(tmp_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Reads from the handle's current position in 4096-byte chunks until read_some reports 0 bytes;
  // a failed read is flagged by EXPECT_TRUE and ends the loop with what was read so far.
  std::string read_all(platform::OpenFile& file) {
    std::string content;
    char buffer[4096];
    for (;;) {
      auto got = file.read_some(buffer, sizeof buffer);
      EXPECT_TRUE(got);
      if (!got || *got == 0) return content;
      content.append(buffer, *got);
    }
  }

  // Declared before tmp_env_, so the variables are restored before the folder holding tmp_ is
  // destroyed, since members are destroyed in reverse order.
  TempDir dir_;
  fs::path tmp_;
  std::unique_ptr<system::ScopedTempFolder> tmp_env_;
};

TEST_F(TempFiles, AVanishingFileIsReadThroughASecondHandleAndGoneWithTheLastOne) {
  auto temp = platform::create_vanishing_temp_file();
  ASSERT_TRUE(temp) << temp.error().message();
  EXPECT_EQ(temp->path.parent_path(), tmp_);
  EXPECT_TRUE(
      std::regex_match(temp->path.filename().string(), std::regex(R"(\.tmp[A-Za-z0-9]{6})")))
      << temp->path;
  // On Linux the vanishing file has no entry, so the folder is empty; on Windows its name stays
  // while a handle is open.
  EXPECT_EQ(names().empty(), contract().vanishing_has_no_name);

  ASSERT_TRUE(temp->file.write_all("hello ", 6));
  auto reader = platform::open_reader(temp->file);
  ASSERT_TRUE(reader) << reader.error().message();
  // Written after the reader was opened, so reading "hello world" shows the reader sees later
  // writes through the other handle.
  ASSERT_TRUE(temp->file.write_all("world", 5));
  EXPECT_EQ(read_all(*reader), "hello world");
  // Seeking -5 from the end of the 11 bytes lands at 6; then Start+1 and Current+2 give 3, so the
  // read returns "lo world".
  EXPECT_EQ(reader->seek(-5, platform::SeekFrom::End).value(), 6u);
  EXPECT_EQ(read_all(*reader), "world");
  EXPECT_EQ(reader->seek(1, platform::SeekFrom::Start).value(), 1u);
  EXPECT_EQ(reader->seek(2, platform::SeekFrom::Current).value(), 3u);
  EXPECT_EQ(read_all(*reader), "lo world");
  auto refused = reader->write_all("x", 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), contract().reader_write_error);

  // The reader keeps the file after the writer closed; closing it removes the file.
  ASSERT_TRUE(temp->file.close());
  // Closing the writer leaves the reader usable: it rewinds to 0 and still reads all 11 bytes.
  EXPECT_EQ(reader->seek(0, platform::SeekFrom::Start).value(), 0u);
  EXPECT_EQ(read_all(*reader), "hello world");
  ASSERT_TRUE(reader->close());
  EXPECT_TRUE(names().empty());
}

TEST_F(TempFiles, ANamedFileIsNewPrivateAndStays) {
  // Two files with one prefix must get distinct names, each the prefix followed by exactly six
  // letters or digits.
  auto first = platform::create_named_temp_file("pallund-test-");
  auto second = platform::create_named_temp_file("pallund-test-");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->path, second->path);
  EXPECT_TRUE(std::regex_match(first->path.filename().string(),
                               std::regex(R"(pallund-test-[A-Za-z0-9]{6})")));
  ASSERT_TRUE(first->file.write_all("package", 7));
  ASSERT_TRUE(first->file.close());
  // The file is read again by its path after the handle is closed, so a named file stays on disk.
  EXPECT_EQ(read_file(first->path), "package");
  if (contract().files_have_owners) {
    // Masked with perms::all so only owner read and write remain; checked only where the row says
    // files have owners.
    EXPECT_EQ(fs::status(first->path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
}

enum class Kind { File, Folder, Link, SecondName, OtherUser };

// Of all the cases only the first is removed: a plain file, exactly the prefix plus six letters or
// digits, and aged.
TEST_F(TempFiles, OnlyOwnStaleFilesOfTheExactNameFormAreRemoved) {
  using enum Kind;
  const struct {
    const char* name;
    Kind kind;
    bool old;
    bool removed;
  } cases[] = {
      {"pallund-update-AbC123", File, true, true},
      {"pallund-update-fresh1", File, false, false},
      {".tmpAbC123", File, true, false},
      {"pallund-update-AbC12", File, true, false},
      {"pallund-update-AbC1234", File, true, false},
      {"pallund-update-AbC12!", File, true, false},
      {"xpallund-update-AbC123", File, true, false},
      {"pallund-update-Folder", Folder, true, false},
      {"pallund-update-LinkTo", Link, true, false},
      {"pallund-update-Second", SecondName, true, false},
      {"pallund-update-Others", OtherUser, true, false},
  };
  // Target of the link and of the second name; it must still read "not ours" at the end, so
  // removal neither followed the link nor deleted the shared data.
  const fs::path outside = dir_.path() / "outside.txt";
  write_file(outside, "not ours");
  const bool links = !system::links_unavailable();
  for (const auto& c : cases) {
    const fs::path path = tmp_ / c.name;
    // A link case is skipped both here and in the checks when links_unavailable gives a reason.
    if (c.kind == Link && !links) continue;
    switch (c.kind) {
      case File:
      case OtherUser:
        write_file(path, "x");
        break;
      case Folder:
        fs::create_directory(path);
        break;
      case Link:
        system::make_link(outside, path);
        break;
      case SecondName:
        fs::create_hard_link(outside, path);
        break;
    }
    // When the folder has no owners or the entry can't be handed over, it is left young and
    // unaged, which still keeps it.
    if (c.kind == OtherUser &&
        (!contract().files_have_owners || !system::give_to_other_user(path))) {
      continue;
    }
    // Only old entries are aged; fresh ones keep the current time and stay inside the one-hour
    // limit.
    if (!c.old) continue;
    system::age_entry(path);
  }
  // The count is 1 because only "pallund-update-AbC123" qualifies.
  EXPECT_EQ(platform::remove_stale_temp_files("pallund-update-", 1h), 1u);
  for (const auto& c : cases) {
    if (c.kind == Link && !links) continue;
    // symlink_status checks the link entry itself, not the file it points to.
    EXPECT_EQ(fs::exists(fs::symlink_status(tmp_ / c.name)), !c.removed) << c.name;
  }
  EXPECT_EQ(read_file(outside), "not ours");
}

}  // namespace
}  // namespace pallund::testing
