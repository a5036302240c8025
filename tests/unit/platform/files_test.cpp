// Contract of the client installation's files: open files, the exclusive temporary file, and
// writes beneath a base folder that never follow a link.
#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

using platform::create_file_beneath;
using platform::ensure_dir_beneath;

// The reads come 7 bytes at a time until read_some gives 0 or fails. A failure ends the reading
// quietly, returning what was read so far.
std::string read_all(platform::OpenFile& file) {
  std::string content;
  char buffer[7];  // small, so that reads come in several pieces
  for (;;) {
    auto got = file.read_some(buffer, sizeof buffer);
    if (!got || *got == 0) return content;
    content.append(buffer, *got);
  }
}

TEST(PlatformFiles, OpenFilesWriteReadAndCloseOnce) {
  TempDir dir;
  const fs::path path = dir.path() / "f.bin";
  // The length is given explicitly, so the embedded NUL is part of the six bytes.
  const std::string bytes("a\0b\r\nc", 6);
  {
    // The file is named by a base folder and a list of names beneath it.
    auto file = create_file_beneath(dir.path().string(), {"f.bin"});
    ASSERT_TRUE(file) << file.error().message();
    ASSERT_TRUE(file->write_all(bytes.data(), bytes.size()));
    // Moving leaves the source closed and hands the open file to the new object.
    platform::OpenFile moved = std::move(*file);
    EXPECT_FALSE(file->is_open());
    EXPECT_TRUE(moved.is_open());
    // A second close succeeds without doing anything. Writing and reading after the close both
    // fail.
    ASSERT_TRUE(moved.close());
    EXPECT_FALSE(moved.is_open());
    EXPECT_TRUE(moved.close()) << "closing a closed file is nothing";
    EXPECT_FALSE(moved.write_all("x", 1));
    char byte;
    EXPECT_FALSE(moved.read_some(&byte, 1));
  }
  auto reader = platform::open_for_reading(path);
  ASSERT_TRUE(reader) << reader.error().message();
  EXPECT_EQ(read_all(*reader), bytes);

  auto missing = platform::open_for_reading(dir.path() / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), system::expected().missing_file);
}

TEST(PlatformFiles, BeneathWritesMakeTheFoldersOnTheWay) {
  TempDir dir;
  const std::string base = dir.path().string();
  // An empty list names the base itself, and that succeeds.
  ASSERT_TRUE(ensure_dir_beneath(base, {}));
  ASSERT_TRUE(ensure_dir_beneath(base, {"a", "b"}));
  EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b"));
  ASSERT_TRUE(ensure_dir_beneath(base, {"a", "b"})) << "existing folders are entered";

  write_file(dir.path() / "a" / "c" / "f.txt", "a longer old content");
  // An existing file is truncated before it is written.
  auto file = create_file_beneath(base, {"a", "c", "f.txt"});
  ASSERT_TRUE(file) << file.error().message();
  ASSERT_TRUE(file->write_all("new", 3));
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read_file(dir.path() / "a" / "c" / "f.txt"), "new") << "truncated, then written";

  // Missing folders on the way to a new file are made.
  auto deep = create_file_beneath(base, {"x", "y", "z.txt"});
  ASSERT_TRUE(deep) << deep.error().message();
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "x" / "y" / "z.txt"));

  EXPECT_FALSE(create_file_beneath(base, {})) << "no name, no file";
  // A missing base fails with the missing-folder code and is not made.
  auto no_base = ensure_dir_beneath((dir.path() / "missing").string(), {"a"});
  ASSERT_FALSE(no_base);
  EXPECT_EQ(no_base.error(), system::expected().missing_folder);
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(PlatformFiles, AFileInTheWayOfABeneathWriteFails) {
  TempDir dir;
  write_file(dir.path() / "plain", "keep");
  // A regular file in the place of a folder makes both calls fail, and the file stays unchanged.
  EXPECT_FALSE(ensure_dir_beneath(dir.path().string(), {"plain", "sub"}));
  EXPECT_FALSE(create_file_beneath(dir.path().string(), {"plain", "f.txt"}));
  EXPECT_EQ(read_file(dir.path() / "plain"), "keep");
}

TEST(PlatformFiles, BeneathWritesNeverFollowALink) {
  if (auto reason = system::links_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  const fs::path base = dir.path() / "base";
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(base);
  write_file(outside / "victim.txt", "outside");
  system::make_link(outside, base / "folder_link");
  system::make_link(outside / "victim.txt", base / "file_link");
  // A link as a folder on the way, or as the file itself, is refused. Afterwards the outside
  // folder still holds only victim.txt, one entry, with its content unchanged.
  EXPECT_FALSE(create_file_beneath(base.string(), {"folder_link", "new.txt"}));
  EXPECT_FALSE(ensure_dir_beneath(base.string(), {"folder_link", "sub"}));
  EXPECT_FALSE(create_file_beneath(base.string(), {"file_link"}));
  EXPECT_EQ(read_file(outside / "victim.txt"), "outside");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);

  // The base itself is used as given, links and all.
  system::make_link(base, dir.path() / "base_link");
  // A link given as the base is followed, so the new file lands in the real base.
  auto via_base = create_file_beneath((dir.path() / "base_link").string(), {"in", "f.txt"});
  ASSERT_TRUE(via_base) << via_base.error().message();
  EXPECT_TRUE(fs::is_regular_file(base / "in" / "f.txt"));
}

}  // namespace
}  // namespace pallund::testing
