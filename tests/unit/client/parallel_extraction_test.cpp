// Archives of many entries, extracted by several workers: what the page and report.log see stays
// in the archive's order, and the first failing entry in that order is the call's failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/download/piece_pipeline.hpp"
#include "client/hash/sha256.hpp"
#include "client/paths/file_name_sanitiser.hpp"
#include "extensions/test_servers.hpp"
#include "support/client_fixture.hpp"
#include "support/zip_builder.hpp"

namespace pallund::testing {
namespace {

class ParallelExtraction : public ClientTest {
 protected:
  // Serves `items` as the client package with its manifest; gives the manifest's address.
  std::string serve(const std::vector<ZipItem>& items,
                    const std::vector<std::size_t>& central_order = {}) {
    const fs::path archive = server_.root() / "pkg.zip";
    write_zip(archive, items, central_order);
    auto digest = client::sha256_file(archive);
    EXPECT_TRUE(digest.ok());
    server_.put(
        "/latest.json",
        Json{{"version", "2.0.0"}, {"url", server_.url("/pkg.zip")}, {"sha256", digest.value()}}
            .dump());
    auto settings = transfer();
    settings.extra_ca_file = server_.ca_file();
    use_transfer_settings(settings);
    return server_.url("/latest.json");
  }

  fs::path installed(const std::string& name) const { return fs::path(install_dir()) / name; }
  // The server's own folder is the one thing in the temporary folder besides the download's.
  std::vector<std::string> server_files() const { return {server_.root().parent_path().string()}; }

  HttpsFileServer server_;
};

// Far more entries than one worker takes at a time: files of varied sizes, folder entries and
// unsafe names spread over the whole archive.
std::vector<ZipItem> many_entries() {
  std::vector<ZipItem> items;
  for (int i = 0; i < 600; ++i) {
    const std::string folder = "res_" + std::to_string(i / 10) + "/";
    if (i % 10 == 0) items.push_back({folder, ""});
    if (i % 97 == 5) items.push_back({"../escape_" + std::to_string(i), "x"});
    const std::size_t size = static_cast<std::size_t>((i * 7919) % 20000);
    items.push_back({folder + "file_" + std::to_string(i) + ".bin",
                     std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i)});
  }
  return items;
}

TEST_F(ParallelExtraction, EventsAndLogLinesFollowTheArchiveOrder) {
  const auto items = many_entries();
  auto outcome = download(serve(items));
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();

  std::vector<Json> expected_events;
  std::vector<std::string> expected_log;
  std::uint64_t current = 0;
  for (const auto& item : items) {
    if (item.raw_name.starts_with("..")) {
      expected_log.push_back("download_client skipped unsafe zip entry name=" + item.raw_name);
    } else if (!item.raw_name.ends_with("/")) {
      expected_events.push_back(
          Json{{"type", "extract"},
               {"current", ++current},
               {"total", items.size()},
               {"percent", static_cast<double>(current) / static_cast<double>(items.size()) * 100},
               {"file", client::sanitize_file_name(item.raw_name)}});
      EXPECT_EQ(read_file(installed(item.raw_name)), item.data) << item.raw_name;
    }
  }
  EXPECT_EQ(events("client:progress", "extract"), expected_events);
  EXPECT_EQ(log_messages(), expected_log);
  const auto kinds = types("client:progress");
  EXPECT_EQ(kinds[kinds.size() - 2], "extract");
  EXPECT_EQ(kinds.back(), "done");
  EXPECT_EQ(temp_leftovers(), server_files());
}

// Entry 1 fails only at the end of its content, while a worker of a later run of entries meets a
// failure at once: the earlier entry's failure is the one that counts, as one reader would have
// found it.
TEST_F(ParallelExtraction, TheFirstFailingEntryInArchiveOrderFailsTheCall) {
  std::vector<ZipItem> items;
  items.push_back({"big.bin", std::string(std::size_t{3} << 20, 'b')});
  items.push_back({"damaged.bin", std::string(100000, 'd'), false, false, true});
  for (int i = 0; i < 200; ++i) items.push_back({"later_" + std::to_string(i) + ".txt", "x"});
  items[40].encrypted_flag = true;
  items[150].wrong_crc = true;
  auto outcome = download(serve(items));
  ASSERT_FALSE(outcome.ok);
  const std::string message = outcome.value;
  EXPECT_TRUE(message.starts_with("IO hiba: ")) << message;
  EXPECT_EQ(events("client:progress").back(), Json({{"type", "error"}, {"message", message}}));
  const auto extracts = events("client:progress", "extract");
  ASSERT_EQ(extracts.size(), 1u);
  EXPECT_EQ(extracts[0]["file"], "big.bin");
  EXPECT_EQ(log_messages(),
            std::vector<std::string>{"download_client return error error=" + message});
  EXPECT_EQ(read_file(installed("big.bin")), items[0].data);
  // Neither the failing entry nor any after it reaches the folder.
  EXPECT_FALSE(fs::exists(installed("damaged.bin")));
  for (std::size_t i = 2; i < items.size(); ++i)
    EXPECT_FALSE(fs::exists(installed(items[i].raw_name)));
  EXPECT_FALSE(fs::exists(installed("version.json")));
  EXPECT_EQ(temp_leftovers(), server_files());
}

// Two entries of one name (or a file where a later entry needs a folder) keep the result that the
// archive's order gives: the later entry wins, the clash fails at the later entry.
TEST_F(ParallelExtraction, EntriesThatDependOnTheirOrderKeepIt) {
  std::vector<ZipItem> items;
  for (int i = 0; i < 100; ++i) items.push_back({"same.txt", "version " + std::to_string(i)});
  for (int i = 0; i < 100; ++i) items.push_back({"f_" + std::to_string(i), "f"});
  ASSERT_TRUE(download(serve(items)).ok);
  EXPECT_EQ(read_file(installed("same.txt")), "version 99");

  // A folder made by the first entry, a file of its name at the end: the file is the failure.
  items.clear();
  items.push_back({"A/inside.txt", "x"});
  for (int i = 0; i < 100; ++i) items.push_back({"g_" + std::to_string(i), "g"});
  items.push_back({"a", "a file"});
  items.push_back({"A", "a file"});
  fs::remove_all(install_dir());
  auto outcome = download(serve(items));
  ASSERT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.value.get<std::string>().starts_with("IO hiba: ")) << outcome.value;
  EXPECT_EQ(read_file(installed("A/inside.txt")), "x");
  const auto extracts = events("client:progress", "extract");
  ASSERT_FALSE(extracts.empty());
  EXPECT_EQ(extracts.back()["file"], "a");  // this system tells a from A
  EXPECT_EQ(extracts.back()["current"], 102);
}

// The files of the folder as a sorted list of "name=content".
std::vector<std::string> tree_of(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    found.push_back(fs::relative(entry.path(), folder).string() + "=" + read_file(entry.path()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// An update whose early entry fails late (a large entry with a wrong checksum, written while the
// other workers finish the rest) or at once: the package's files before it are in place, every
// file after it is still the old one, the version record (also the package's own) is the old
// one, and no temporary file is left beside any target.
TEST_F(ParallelExtraction, AFailedUpdateLeavesEveryFileAfterTheFailureAsItWas) {
  const struct {
    const char* fault;
    std::size_t at;
  } cases[] = {{"wrong checksum, found at the end of 3 MiB", 2},
               {"unsupported method on a folder entry", 2},
               {"encrypted", 2}};
  for (const auto& c : cases) {
    fs::remove_all(install_dir());
    std::vector<ZipItem> items;
    items.push_back({"version.json", "{\"version\": \"2.0.0\"}"});
    items.push_back({"first.txt", "new first"});
    items.push_back({"big/", ""});
    for (int i = 0; i < 300; ++i) {
      items.push_back({"data/f_" + std::to_string(i) + ".txt", "new " + std::to_string(i)});
    }
    const std::string fault = c.fault;
    if (fault.starts_with("wrong")) {
      items[c.at] = {"big.bin", std::string(std::size_t{3} << 20, 'n'), false, false, true};
    } else if (fault.starts_with("unsupported")) {
      items[c.at].method = 6;
    } else {
      items[c.at] = {"big.bin", "secret", false, true};
    }
    write_file(installed("version.json"), "{\"version\": \"1.0.0\"}");
    write_file(installed("first.txt"), "old first");
    write_file(installed("big.bin"), "old big");
    for (int i = 0; i < 300; ++i) {
      write_file(installed("data/f_" + std::to_string(i) + ".txt"), "old " + std::to_string(i));
    }
    std::vector<std::string> expected = tree_of(install_dir());
    *std::find(expected.begin(), expected.end(), "first.txt=old first") = "first.txt=new first";
    std::sort(expected.begin(), expected.end());

    const std::size_t earlier = events("client:progress", "extract").size();
    auto outcome = download(serve(items));
    ASSERT_FALSE(outcome.ok) << c.fault;
    EXPECT_EQ(tree_of(install_dir()), expected) << c.fault;
    // version.json and first.txt
    EXPECT_EQ(events("client:progress", "extract").size() - earlier, 2u) << c.fault;
  }
}

// The central directory's order decides: the events follow it, and of two entries of one name the
// one it lists last is the file, whatever the order of their data.
TEST_F(ParallelExtraction, TheCentralDirectoryOrderDecides) {
  std::vector<ZipItem> items;
  std::vector<std::size_t> order;
  for (int i = 0; i < 150; ++i) items.push_back({"f_" + std::to_string(i), std::to_string(i)});
  items.push_back({"same.txt", "data first, listed last"});
  items.push_back({"same.txt", "data last, listed first"});
  for (std::size_t i = items.size(); i-- > 0;) order.push_back(i);
  ASSERT_TRUE(download(serve(items, order)).ok);
  EXPECT_EQ(read_file(installed("same.txt")), "data first, listed last");
  std::vector<std::string> files;
  for (const auto& event : events("client:progress", "extract")) files.push_back(event["file"]);
  std::vector<std::string> expected;
  for (std::size_t index : order) expected.push_back(items[index].raw_name);
  EXPECT_EQ(files, expected);
}

// Temporary files that a killed extraction left beside their targets go with the next install;
// files that only look alike stay.
TEST_F(ParallelExtraction, TheNextInstallRemovesTemporaryFilesAKillLeft) {
  write_file(installed(".pallund-part-0a1b2c3d-7.tmp"), "cut short");
  write_file(installed("deep/er/.pallund-part-ffff-0.tmp"), "cut short");
  write_file(installed("deep/.pallund-part-notes.txt"), "the user's");
  ASSERT_TRUE(download(serve({{"deep/new.txt", "new"}})).ok);
  EXPECT_EQ(tree_of(install_dir()),
            (std::vector<std::string>{"deep/.pallund-part-notes.txt=the user's", "deep/new.txt=new",
                                      "version.json=" + read_file(installed("version.json"))}));
}

// Every worker's reader decodes names as the first one does: code page 437 without the UTF-8 flag.
TEST_F(ParallelExtraction, EveryReaderDecodesCodePage437Names) {
  std::vector<ZipItem> items;
  for (int i = 0; i < 200; ++i)
    items.push_back(
        {"\x81"
         "ber_" +
             std::to_string(i) + ".txt",
         "x"});
  auto outcome = download(serve(items));
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_TRUE(log_messages().empty());
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(
        fs::exists(installed("\xC3\xBC"
                             "ber_" +
                             std::to_string(i) + ".txt")))
        << i;
  }
}

TEST(PiecePipeline, EachConsumerSeesEveryByteOnceInOrderInBoundedPieces) {
  std::string stored, digested;
  std::size_t largest = 0;
  client::PiecePipeline pipeline(
      [&](std::string_view piece) {
        stored += piece;
        largest = std::max(largest, piece.size());
        return true;
      },
      [&](std::string_view piece) { digested += piece; });
  std::string sent;
  for (int i = 0; i < 400; ++i) {
    const std::string part(static_cast<std::size_t>(1 + (i * 7877) % 40000), static_cast<char>(i));
    sent += part;
    ASSERT_TRUE(pipeline.add(part.data(), part.size()));
  }
  ASSERT_TRUE(pipeline.finish());
  EXPECT_EQ(stored, sent);
  EXPECT_EQ(digested, sent);
  EXPECT_LE(largest, client::PiecePipeline::kPieceSize);
}

TEST(PiecePipeline, AFailedStoreStopsTheReceivingSide) {
  std::size_t pieces = 0;
  client::PiecePipeline pipeline([&](std::string_view) { return ++pieces < 2; },
                                 [](std::string_view) {});
  const std::string part(64 * 1024, 'x');
  bool accepted = true;
  // Storing fails at the second piece; the receiving side hears of it at its next piece.
  for (int i = 0; i < 10000 && accepted; ++i) accepted = pipeline.add(part.data(), part.size());
  EXPECT_FALSE(accepted);
  EXPECT_FALSE(pipeline.finish());
  EXPECT_EQ(pieces, 2u);
}

}  // namespace
}  // namespace pallund::testing
