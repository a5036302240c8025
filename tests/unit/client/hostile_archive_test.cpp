// Client packages that lie: sizes beyond the disk, entries that inflate past their declared size,
// methods the reader lacks, names that are not UTF-8 or that would forge a log entry.
#include <gtest/gtest.h>

#include "client/download/space_check.hpp"
#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

using HostileArchive = ClientTest;

fs::path in(const std::string& folder, const char* name) {
  return fs::path(folder) / name;
}

TEST_F(HostileArchive, AnEntryInflatingPastItsDeclaredSizeIsStoppedAndRemoved) {
  auto outcome = download(fixture_manifest("liar"));
  EXPECT_EQ(outcome.value,
            "ZIP hiba: a(z) \"bomb.bin\" bejegyzés kibontva nagyobb a csomagban megadott "
            "méreténél (1000 bájt)");
  EXPECT_EQ(read_file(in(install_dir(), "first.txt")), "honest entry\n");
  EXPECT_FALSE(fs::exists(in(install_dir(), "bomb.bin")));
  EXPECT_FALSE(fs::exists(in(install_dir(), "after.txt")));
  EXPECT_FALSE(fs::exists(in(install_dir(), "version.json")));
  EXPECT_TRUE(temp_leftovers().empty());
}

// The archive library ends this text with a line feed; a failure reply and its event are one line.
TEST_F(HostileArchive, AnEntryShorterThanDeclaredFailsOnOneLine) {
  auto outcome = download(fixture_manifest("short"));
  const std::string text = "IO hiba: ZIP uncompressed data is wrong size (read 21, expected 3000)";
  EXPECT_EQ(outcome.value, text);
  EXPECT_EQ(events("client:progress").back(), Json({{"type", "error"}, {"message", text}}));
  EXPECT_EQ(log_messages().back(), "download_client return error error=" + text);
  EXPECT_FALSE(fs::exists(in(install_dir(), "version.json")));
}

TEST_F(HostileArchive, DeclaredSizesBeyondTheFreeSpaceAreRefusedBeforeAnyEntry) {
  auto outcome = download(fixture_manifest("huge"));
  const std::string text = outcome.value;
  EXPECT_TRUE(
      text.starts_with("IO hiba: Nincs elég szabad hely a telepítési mappa meghajtóján: "
                       "a kibontáshoz 1,1 PiB kell, de csak "))
      << text;
  EXPECT_TRUE(text.ends_with(" szabad.")) << text;
  EXPECT_EQ(log_messages(), std::vector<std::string>{"download_client return error error=" + text});
  EXPECT_EQ(events("client:progress").back(), Json({{"type", "error"}, {"message", text}}));
  EXPECT_TRUE(fs::is_empty(install_dir()));
  EXPECT_TRUE(temp_leftovers().empty());
}

TEST_F(HostileArchive, AnUnsupportedMethodFailsAsAZipErrorWithoutAnEmptyFile) {
  auto outcome = download(fixture_manifest("unsupported"));
  EXPECT_EQ(outcome.value, "ZIP hiba: Unsupported ZIP compression method (6: imploded)");
  EXPECT_EQ(read_file(in(install_dir(), "readme.txt")), "entry before the imploded one\n");
  EXPECT_FALSE(fs::exists(in(install_dir(), "imploded.bin")));
  EXPECT_FALSE(fs::exists(in(install_dir(), "after.txt")));
}

TEST_F(HostileArchive, NamesThatAreNotUtf8OrForgeALogLineAreSkippedOnALineEach) {
  auto outcome = download(fixture_manifest("bad-names"));
  ASSERT_TRUE(outcome.ok) << outcome.value;
  EXPECT_EQ(log_messages(), (std::vector<std::string>{
                                "download_client skipped unsafe zip entry name=<not valid UTF-8>",
                                "download_client skipped unsafe zip entry name=../x\\n[2026-01-01 "
                                "00:00:00.000 UTC] [ERROR] forged"}));
  std::istringstream lines(log_text());
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(read_file(in(install_dir(), "ok.txt")), "ok\n");
  EXPECT_EQ(read_file(in(install_dir(), "after.txt")), "after\n");
  EXPECT_EQ(events("client:progress", "extract").size(), 2u);
}

TEST_F(HostileArchive, AnUpdateNeedsRoomOnlyForWhatItAddsBeyondTheFilesItReplaces) {
  write_file(in(install_dir(), "a.txt"), std::string(100, 'a'));
  fs::create_directories(in(install_dir(), "folder.bin"));
  fs::create_symlink(in(install_dir(), "a.txt"), in(install_dir(), "link.txt"));
  using client::ZipEntry;
  const std::vector<ZipEntry> headers = {
      {"a.txt", true, false, 150},      // replaces 100 bytes
      {"b.txt", true, false, 50},       // new
      {"folder.bin", true, false, 10},  // a folder frees nothing
      {"link.txt", true, false, 10},    // nor does a link
      {"sub/", true, false, 0},         // folders take no content
      {"../x", true, false, 1 << 30},   // skipped
      {"", false, false, 1u << 31},     // skipped: the name could not be read
  };
  // 120 more in the end, and the new a.txt waits beside the old one until it replaces it.
  EXPECT_EQ(client::bytes_to_add(install_dir(), client::plan_extraction(headers), 1, 0), 270u);
}

// Each final file counts once, in whole allocation units; what waits beside a file it replaces
// counts up to the run-ahead the workers are allowed.
TEST_F(HostileArchive, RoomIsCountedPerFinalFileInAllocationUnits) {
  using client::ZipEntry;
  std::vector<ZipEntry> small_files;
  for (int i = 0; i < 8000; ++i) small_files.push_back({"f" + std::to_string(i), true, false, 1});
  const std::vector<ZipEntry> duplicates(100, ZipEntry{"same.txt", true, false, 1000});
  const struct {
    const char* label;
    const std::vector<ZipEntry>& headers;
    std::uint64_t unit, run_ahead, expected;
  } cases[] = {
      {"8,000 one-byte files, 4 KiB units", small_files, 4096, 0, 8000u * 4096},
      {"8,000 one-byte files, byte units", small_files, 1, 0, 8000},
      {"one name 100 times, one at a time", duplicates, 1, 0, 2000},
      {"one name 100 times, 10,000 bytes ahead", duplicates, 1, 10000, 12000},
      {"one name 100 times, 4 KiB units", duplicates, 4096, 1 << 20, 100u * 4096},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(client::bytes_to_add(install_dir(), client::plan_extraction(c.headers), c.unit,
                                   c.run_ahead),
              c.expected)
        << c.label;
  }
}

TEST(SizeText, OneDecimalInTheLargestUnitRoundedAsAsked) {
  const struct {
    std::uint64_t bytes;
    bool up;
    const char* text;
  } cases[] = {
      {0, true, "0 bájt"},
      {1023, false, "1023 bájt"},
      {1024, true, "1,0 KiB"},
      {1536, false, "1,5 KiB"},
      {(1u << 20) + 1, true, "1,1 MiB"},
      {(1u << 20) + 1, false, "1,0 MiB"},
      {3ull << 30, true, "3,0 GiB"},
      {UINT64_MAX, false, "15,9 EiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(client::size_text(c.bytes, c.up), c.text) << c.bytes;
}

}  // namespace
}  // namespace pallund::testing
