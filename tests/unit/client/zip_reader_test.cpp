#include "client/archive/zip_reader.hpp"

#include <gtest/gtest.h>

#include "support/test_env.hpp"
#include "support/zip_builder.hpp"

namespace pallund::client {
namespace {

using testing::TempDir;

Result<ZipReader, std::string> open_zip(const std::filesystem::path& path) {
  auto file = platform::open_for_reading(path);
  if (!file) return fail(file.error().message());
  return ZipReader::open(std::move(*file));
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
  auto reader = open_zip(path);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_EQ(reader->entry_count(), 3u);
  std::vector<std::string> names, contents;
  for (;;) {
    auto entry = reader->next();
    ASSERT_TRUE(entry) << entry.error();
    if (!entry->has_value()) break;
    names.push_back((*entry)->name);
    std::string content;
    for (;;) {
      auto block = reader->read_block();
      ASSERT_TRUE(block) << block.error().text;
      if (block->empty()) break;
      content.append(*block);
    }
    contents.push_back(content);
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

}  // namespace
}  // namespace pallund::client
