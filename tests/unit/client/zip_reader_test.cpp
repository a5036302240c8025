/*
 * Exercises ZipReader on archives that write_zip builds. open_zip opens a file and hands it to
 * ZipReader::open, open_entry selects an entry by index, and content_of then drains that entry
 * through read_block. The tests cover name decoding, refusing non-archives, entry order and a
 * second reader, shared local headers, and unsupported methods.
 */
#include "client/archive/zip_reader.hpp"

#include <gtest/gtest.h>

#include "support/test_env.hpp"
#include "support/zip_builder.hpp"

namespace pallund::client {
namespace {

using testing::TempDir;

Result<ZipReader, std::string> open_zip(const std::filesystem::path& path) {
  auto file = platform::open_for_reading(path);
  // The open error becomes its message text so that it fits the string error type.
  if (!file) return fail(file.error().message());
  return ZipReader::open(std::move(*file));
}

std::string content_of(ZipReader& reader) {
  std::string content;
  for (;;) {
    // Reads the entry opened last; an empty block ends it, and an error comes back inline in angle
    // brackets so a failed comparison shows it.
    auto block = reader.read_block();
    if (!block) return "<" + block.error().text + ">";
    if (block->empty()) return content;
    content.append(*block);
  }
}

TEST(ZipReader, DecodesNamesAsCodePage437UnlessTheUtf8FlagIsSet) {
  TempDir dir;
  const auto path = dir.path() / "names.zip";
  // 0x81 is "ü" and 0x94 is "ö" in code page 437.
  testing::write_zip(path, {{"k\x81l\x94n.txt", "cp437", false},
                            {"\xC3\xBC"
                             "tf8.txt",
                             "utf8", true},
                            {"plain/ascii.txt", "ascii", false}});
  // The third item field sets the UTF-8 flag. Only the flagged name keeps its bytes, the other
  // non-ASCII name is converted to UTF-8, and the plain ASCII name is unchanged.
  auto reader = open_zip(path);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_EQ(reader->entry_count(), 3u);
  std::vector<std::string> names, contents;
  for (std::size_t i = 0; i < reader->entry_count(); ++i) {
    auto entry = reader->open_entry(i);
    ASSERT_TRUE(entry) << entry.error();
    names.push_back(entry->name);
    contents.push_back(content_of(*reader));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"k\xC3\xBCl\xC3\xB6n.txt", "\xC3\xBCtf8.txt",
                                             "plain/ascii.txt"}));
  EXPECT_EQ(contents, (std::vector<std::string>{"cp437", "utf8", "ascii"}));
}

TEST(ZipReader, RefusesAFileThatIsNotAZipArchive) {
  TempDir dir;
  testing::write_file(dir.path() / "not.zip", "just some text, no archive at all");
  EXPECT_FALSE(open_zip(dir.path() / "not.zip"));
  testing::write_file(dir.path() / "empty.zip", "");
  EXPECT_FALSE(open_zip(dir.path() / "empty.zip"));
}

// The central directory's order is the entries' order, whatever the order of their data; each
// entry opens by its index, also backwards and from a second reader.
TEST(ZipReader, EntriesComeInCentralDirectoryOrder) {
  TempDir dir;
  const auto path = dir.path() / "order.zip";
  // The extra order argument makes the central directory list third-data, first-data and
  // second-data in an order that differs from the data's, so in_file_order is false.
  testing::write_zip(path, {{"first-data", "1"}, {"second-data", "2"}, {"third-data", "3"}},
                     {2, 0, 1});
  auto reader = open_zip(path);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_FALSE(reader->in_file_order());
  std::vector<std::string> names;
  for (const auto& header : reader->headers()) names.push_back(header.name);
  EXPECT_EQ(names, (std::vector<std::string>{"third-data", "first-data", "second-data"}));
  auto file = platform::open_for_reading(path);
  ASSERT_TRUE(file);
  // open_again builds a second reader from a new handle and the first reader.
  auto again = ZipReader::open_again(std::move(*file), *reader);
  ASSERT_TRUE(again) << again.error();
  for (auto* each : {&*reader, &*again}) {
    std::string contents;
    // Indices 0, 1, 2, 1, 0 map to third, first, second, first and third, giving "31213" for both
    // readers.
    for (std::size_t i : {0u, 1u, 2u, 1u, 0u}) {
      auto entry = each->open_entry(i);
      ASSERT_TRUE(entry) << entry.error();
      EXPECT_EQ(entry->name, names[i]);
      contents += content_of(*each);
    }
    EXPECT_EQ(contents, "31213");
  }
}

// Two central-directory entries on one local header (an archive that overlaps itself) are
// refused, rather than one of them being lost.
TEST(ZipReader, RefusesEntriesThatShareALocalHeader) {
  TempDir dir;
  const auto path = dir.path() / "shared.zip";
  testing::ZipItem second{"second.txt", "x"};
  // Points the second central-directory entry at entry 0's local header.
  second.shares_header_of = 0;
  testing::write_zip(path, {{"first.txt", "x"}, second});
  auto reader = open_zip(path);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.error(),
            "two entries of the zip archive's central directory share one local header");
}

// A method the reader lacks fails when the entry is opened, also for entries whose content is
// never read.
TEST(ZipReader, RefusesAnUnsupportedMethodWhenTheEntryIsOpened) {
  TempDir dir;
  const auto path = dir.path() / "methods.zip";
  // The stored entry opens, while method 6 on a folder name and method 9 on a "../" name fail in
  // open_entry itself, with the method's number and name in the message.
  std::vector<testing::ZipItem> items{{"stored.txt", "s"}, {"folder/", ""}, {"../skipped", ""}};
  items[1].method = 6;
  items[2].method = 9;
  testing::write_zip(path, items);
  auto reader = open_zip(path);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_TRUE(reader->open_entry(0));
  const auto folder = reader->open_entry(1);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Unsupported ZIP compression method (6: imploded)");
  const auto skipped = reader->open_entry(2);
  ASSERT_FALSE(skipped);
  EXPECT_EQ(skipped.error(), "Unsupported ZIP compression method (9: deflation-64-bit)");
}

}  // namespace
}  // namespace pallund::client
