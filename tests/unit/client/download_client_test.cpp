#include <gtest/gtest.h>

#include "client/hash/sha256.hpp"
#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

using DownloadClient = ClientTest;

// Event name under which the download command's progress events are recorded and read back by
// events().
constexpr const char* kProgress = "client:progress";

TEST_F(DownloadClient, InstallsThePackageWithEventsInOrderThenVerifiesAndStartsTheGame) {
  // On success outcome.value holds the installed version; on failure it holds the error text shown
  // to the user.
  auto outcome = download(manifest_url());
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_EQ(outcome.value, "1.0.0");

  auto all = events(kProgress);
  // Two opening statuses, at least one download event, the extract status and the final done make
  // a minimum of five.
  ASSERT_GE(all.size(), 5u);
  EXPECT_EQ(all[0], Json({{"type", "status"}, {"message", "latest.json letöltése..."}}));
  EXPECT_EQ(all[1], Json({{"type", "status"}, {"message", "Telepítés indítása (v1.0.0)"}}));
  EXPECT_EQ(all.back(), Json({{"type", "done"}, {"version", "1.0.0"}}));
  // download* status extract* done, nothing else in between.
  size_t i = 2;
  const std::uint64_t size = standin_.ready().at("packageBytes");
  std::uint64_t last = 0;
  // Starting after the two statuses, each download event must report strictly more bytes than the
  // one before; the loop leaves i on the first event that is not a download.
  for (; all[i]["type"] == "download"; ++i) {
    EXPECT_GT(all[i]["downloaded"].get<std::uint64_t>(), last);
    last = all[i]["downloaded"];
    EXPECT_EQ(all[i]["total"], size);
  }
  EXPECT_EQ(last, size);
  // Comparing dumped text also requires percent to be the floating-point 100.0, which a plain Json
  // comparison would treat as equal to an integer 100.
  EXPECT_EQ(all[i - 1].dump(),
            Json({{"type", "download"}, {"downloaded", size}, {"total", size}, {"percent", 100.0}})
                .dump());
  // The post-increment steps past the unpack status, so the next loop starts at the first extract
  // event.
  EXPECT_EQ(all[i++], Json({{"type", "status"}, {"message", "Kicsomagolás..."}}));
  std::uint64_t current = 0;
  // Extract events must count up 1, 2, 3 and so on with no gap or repeat.
  for (; all[i]["type"] == "extract"; ++i) EXPECT_EQ(all[i]["current"], ++current);
  // Only the done event may follow the last extract event.
  EXPECT_EQ(i, all.size() - 1);
  EXPECT_EQ(current, 40u);  // every file of the package; folder entries are not counted

  EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \"1.0.0\"\n}");
  EXPECT_TRUE(fs::is_directory(root_.path() / "programdata" / "Pallund All" / "Common"));
  // A successful install leaves no temporary file and writes no log line.
  EXPECT_TRUE(temp_leftovers().empty());
  EXPECT_TRUE(log_messages().empty());

  auto verified = verify(checksum_url());
  ASSERT_TRUE(verified.ok) << verified.value.dump();
  EXPECT_EQ(verified.value["all_ok"], true);
  EXPECT_EQ(verified.value["results"].size(), 40u);
  // The started game records its arguments and working folder, which must be the install folder.
  EXPECT_EQ(wait_for_launch_record(), "args=launcher cwd=" + install_dir() + "\n");
  // The app is asked to exit exactly once, with code 0, after the launch.
  EXPECT_EQ(app_->exit_requests(), std::vector<int>{0});
  auto checks = types("client:checksum_progress");
  EXPECT_EQ(checks.front(), "status");
  EXPECT_EQ(checks[checks.size() - 2], "status");
  EXPECT_EQ(checks.back(), "done");
}

TEST_F(DownloadClient, SkipsUnsafeEntryNamesWithAnErrorLineEachAndExtractsTheRest) {
  auto outcome = download(fixture_manifest("hostile"));
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  // The archive reader hands names over with "/" for "\\" on this system.
  std::vector<std::string> expected_log;
  // "/x" appears twice because two different entries arrive under the same name; each skipped
  // entry gets its own log line.
  for (const char* name :
       {"../x", "a/../b", "/x", "/x", "C:/x", "C:x", "./x", "//server/share/x"}) {
    expected_log.push_back(std::string("download_client skipped unsafe zip entry name=") + name);
  }
  EXPECT_EQ(log_messages(), expected_log);
  // The entry named a//b is written to a/b, so an empty component between separators is dropped
  // rather than refused.
  EXPECT_EQ(read_file(fs::path(install_dir()) / "a" / "b"), "entry a//b\n");
  EXPECT_EQ(read_file(fs::path(install_dir()) / "normal.txt"), "normal entry\n");
  std::vector<std::string> installed;
  for (const auto& entry : fs::recursive_directory_iterator(install_dir())) {
    installed.push_back(fs::relative(entry.path(), install_dir()).string());
  }
  // The recursive listing has no fixed order, so it is sorted before comparing.
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(installed, (std::vector<std::string>{"a", "a/b", "normal.txt", "version.json"}));
  EXPECT_FALSE(fs::exists(root_.path() / "x"));
  auto extracts = events(kProgress, "extract");
  ASSERT_EQ(extracts.size(), 3u);
  EXPECT_EQ(extracts[0]["file"], "a.b");
  // total is 11 while only three extract events arrive, so percent is current over that total: the
  // third event gives 3/11·100, about 27.3.
  EXPECT_EQ(extracts[0]["total"], 11);
  EXPECT_EQ(extracts[2]["percent"], 3.0 / 11.0 * 100.0);
}

TEST_F(DownloadClient, NeverWritesThroughAnExistingLinkInTheInstallFolder) {
  const fs::path outside = root_.path() / "outside";
  write_file(outside / "normal.txt", "keep me");
  const struct {
    const char* link;
    fs::path target;
    const char* text;
  } cases[] = {
      {"normal.txt", outside / "normal.txt",
       "IO hiba: Too many levels of symbolic links (os error 40)"},
      {"a", outside, "IO hiba: Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh install folder holding only its own link.
    fs::remove_all(install_dir());
    fs::create_directories(install_dir());
    fs::create_symlink(c.target, fs::path(install_dir()) / c.link);
    auto outcome = download(fixture_manifest("hostile"));
    // The extractor meets the link and fails with the OS error shown instead of writing through it
    // to the outside target.
    EXPECT_EQ(outcome.value, c.text) << c.link;
    EXPECT_EQ(read_file(outside / "normal.txt"), "keep me");
    EXPECT_FALSE(fs::exists(outside / "b"));
  }
}

TEST_F(DownloadClient, RecordedSymbolicLinksBecomePlainFilesHoldingTheLinkText) {
  ASSERT_TRUE(download(fixture_manifest("symlink")).ok);
  const fs::path link = fs::path(install_dir()) / "link-outside";
  // A recorded link is written as an ordinary file whose content is the link's target text.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_file(link), "../../outside.txt");
  EXPECT_EQ(read_file(fs::path(install_dir()) / "link-to-target"), "target.txt");
}

TEST_F(DownloadClient, RefusedAnswersFailWithTheStatusAndItsReasonPhrase) {
  const struct {
    const char* path;
    int status;
    const char* text;
    std::vector<std::string> log;
  } cases[] = {
      {"/data/latest.json", 404, "HTTP hiba: Manifest HTTP 404 Not Found", {}},
      {"/data/latest.json", 599, "HTTP hiba: Manifest HTTP 599 <unknown status code>", {}},
      {"/files/pallund-client.zip",
       404,
       "HTTP hiba: ZIP HTTP 404 Not Found",
       {"download_client zip http error status=404 Not Found"}},
  };
  for (const auto& c : cases) {
    // Each case gets its own data folder and report log, named from the status and the path's
    // second character: data-404d, data-599d and data-404f.
    const fs::path data = root_.path() / ("data-" + std::to_string(c.status) + c.path[1]);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    standin_.set_faults({{c.path, {{"status", c.status}}}});
    auto outcome = download(standin_.http() + "/data/latest.json");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, c.text);
    auto expected_log = c.log;
    expected_log.push_back(std::string("download_client return error error=") + c.text);
    std::vector<std::string> logged;
    std::istringstream in(read_file(data / "com.pallund.launcher" / "report.log"));
    for (std::string line; std::getline(in, line);)
      logged.push_back(line.substr(line.find("] [ERROR] ") + 10));
    EXPECT_EQ(logged, expected_log);
    EXPECT_EQ(events(kProgress).back(), Json({{"type", "error"}, {"message", c.text}}));
    EXPECT_TRUE(temp_leftovers().empty());
    EXPECT_FALSE(fs::exists(install_dir()));
  }
  // A manifest failure sends status then error, and an archive failure sends two statuses before
  // its error, across the three cases in turn.
  EXPECT_EQ(types(kProgress), (std::vector<std::string>{"status", "error", "status", "error",
                                                        "status", "status", "error"}));
}

TEST_F(DownloadClient, ABodyCutMidStreamRemovesTheTemporaryFileAndLeavesNoInstallFolder) {
  // The archive body stops after 300000 bytes, so some download events arrive before the transfer
  // fails.
  standin_.set_faults({{"/files/pallund-client.zip", {{"cutAfterBytes", 300000}}}});
  auto outcome = download(manifest_url());
  ASSERT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.value.get<std::string>().starts_with("libcurl hiba: ")) << outcome.value;
  EXPECT_FALSE(events(kProgress, "download").empty());
  EXPECT_TRUE(temp_leftovers().empty());
  EXPECT_FALSE(fs::exists(install_dir()));
}

TEST_F(DownloadClient, UnknownLengthGivesNullTotalAndPercent) {
  standin_.set_faults({{"/files/pallund-client.zip", {{"noContentLength", true}}}});
  ASSERT_TRUE(download(manifest_url()).ok);
  for (const auto& event : events(kProgress, "download")) {
    EXPECT_TRUE(event["total"].is_null());
    EXPECT_TRUE(event["percent"].is_null());
  }
}

TEST_F(DownloadClient, ComparesTheDigestAfterTrimmingAndLowerCasing) {
  std::string digest = standin_.ready().at("packageSha256");
  // The digest is upper-cased and wrapped in whitespace, yet it must still match once trimmed and
  // lower-cased.
  std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
  Json manifest{{"version", " 2.0 "},
                {"url", standin_.ready().at("packageUrl")},
                {"sha256", " \t" + digest + "\r\n"}};
  standin_.set_faults({{"/data/latest.json", {{"body", manifest.dump()}}}});
  auto outcome = download(manifest_url());
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  // The version string is kept exactly as the manifest gives it, spaces included.
  EXPECT_EQ(outcome.value, " 2.0 ");
  EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \" 2.0 \"\n}");
}

TEST_F(DownloadClient, ADigestMismatchTouchesNoFolder) {
  // Sixty-four 'A's; the error and the log report the expected digest lower-cased to 'a's.
  const std::string wrong(64, 'A');
  Json manifest{
      {"version", "1.0.0"}, {"url", standin_.ready().at("packageUrl")}, {"sha256", wrong}};
  standin_.set_faults({{"/data/latest.json", {{"body", manifest.dump()}}}});
  auto outcome = download(manifest_url());
  const std::string got = standin_.ready().at("packageSha256");
  const std::string text =
      "SHA256 mismatch (expected: " + std::string(64, 'a') + ", got: " + got + ")";
  EXPECT_EQ(outcome.value, text);
  EXPECT_EQ(log_messages(),
            (std::vector<std::string>{
                "download_client sha256 mismatch expected=" + std::string(64, 'a') + " got=" + got,
                "download_client return error error=" + text}));
  EXPECT_FALSE(fs::exists(install_dir()));
  EXPECT_TRUE(temp_leftovers().empty());
}

TEST_F(DownloadClient, UnreadableManifestsFailAsManifestParse) {
  // Bodies that are not JSON, lack sha256, start with a UTF-8 byte order mark, or are an array all
  // give the same decode text.
  for (const char* body :
       {"not json", "{\"version\":\"1\",\"url\":\"u\"}", "\xEF\xBB\xBF{}", "[\"1\",\"u\"]"}) {
    standin_.set_faults({{"/data/latest.json", {{"body", body}}}});
    auto outcome = download(manifest_url());
    EXPECT_EQ(outcome.value, "Manifest parse hiba: error decoding response body") << body;
  }
  // A manifest body that fails to arrive carries the HTTP client's own text.
  standin_.set_faults({{"/data/latest.json", {{"cutAfterBytes", 5}}}});
  const std::string cut = download(manifest_url()).value;
  EXPECT_TRUE(cut.starts_with("Manifest parse hiba: ")) << cut;
  // A cut body must carry the transport's text, not the generic decode text.
  EXPECT_NE(cut, "Manifest parse hiba: error decoding response body");
  EXPECT_FALSE(fs::exists(install_dir()));
}

TEST_F(DownloadClient, DamagedArchivesFailAndKeepWhatWasExtractedBefore) {
  auto encrypted = download(fixture_manifest("encrypted"));
  // The encrypted entry fails the install, yet the plain entry extracted before it remains.
  EXPECT_TRUE(encrypted.value.get<std::string>().starts_with("ZIP hiba: ")) << encrypted.value;
  EXPECT_EQ(read_file(fs::path(install_dir()) / "readme.txt"),
            "plain entry before the encrypted one\n");
  EXPECT_FALSE(fs::exists(fs::path(install_dir()) / "secret.txt"));

  // A damaged entry's file is removed again; the entries before it stay.
  auto bad_crc = download(fixture_manifest("badcrc"));
  EXPECT_TRUE(bad_crc.value.get<std::string>().starts_with("IO hiba: ZIP bad CRC"))
      << bad_crc.value;
  EXPECT_EQ(read_file(fs::path(install_dir()) / "good.txt"), "intact entry\n");
  EXPECT_FALSE(fs::exists(fs::path(install_dir()) / "bad.txt"));
  EXPECT_FALSE(fs::exists(fs::path(install_dir()) / "later.txt"));

  // The empty archive is fully downloaded but fails when opened, so version.json is never written.
  auto empty = download(fixture_manifest("empty"));
  EXPECT_TRUE(empty.value.get<std::string>().starts_with("ZIP hiba: ")) << empty.value;
  EXPECT_TRUE(events(kProgress, "download").size() > 0);
  EXPECT_FALSE(fs::exists(fs::path(install_dir()) / "version.json"));
  EXPECT_TRUE(temp_leftovers().empty());
}

TEST_F(DownloadClient, AnArchiveOfFoldersOnlySendsNoExtractEventAndStillWritesTheVersion) {
  ASSERT_TRUE(download(fixture_manifest("dirs-only")).ok);
  // Folder entries are created without sending extract events.
  EXPECT_TRUE(events(kProgress, "extract").empty());
  EXPECT_TRUE(fs::is_directory(fs::path(install_dir()) / "mods" / "deathmatch"));
  EXPECT_TRUE(fs::exists(fs::path(install_dir()) / "version.json"));
}

// Unset, empty or relative: no machine-wide folder is named, and nothing is made in the working
// folder instead.
TEST_F(DownloadClient, WithoutAnAbsoluteProgramDataFailsAfterCreatingTheInstallFolder) {
  const fs::path work = root_.path() / "work";
  fs::create_directories(work);
  const fs::path was = fs::current_path();
  // The working folder is switched to an empty one so the test can prove nothing is created there.
  fs::current_path(work);
  const struct {
    const char* value;  // none: unset
    const char* text;
  } cases[] = {{nullptr, "IO hiba: PROGRAMDATA not found"},
               {"", "IO hiba: PROGRAMDATA not found"},
               {"programdata", "IO hiba: PROGRAMDATA is not an absolute path"},
               {"./x/..", "IO hiba: PROGRAMDATA is not an absolute path"}};
  for (const auto& c : cases) {
    fs::remove_all(install_dir());
    if (c.value == nullptr) {
      ::unsetenv("PROGRAMDATA");
    } else {
      ::setenv("PROGRAMDATA", c.value, 1);
    }
    auto outcome = download(manifest_url());
    EXPECT_EQ(outcome.value, c.text) << (c.value ? c.value : "unset");
    // The install folder is created before PROGRAMDATA is checked, and it is left empty.
    EXPECT_TRUE(fs::is_directory(install_dir()));
    EXPECT_TRUE(fs::is_empty(install_dir()));
  }
  // The previous working folder is restored before the final checks.
  fs::current_path(was);
  EXPECT_TRUE(fs::is_empty(work));
  EXPECT_TRUE(temp_leftovers().empty());
}

TEST_F(DownloadClient, ARefusedEventNameSendsNothingButTheCallStillSucceeds) {
  // The event name contains spaces and is refused, so no events are sent while the download itself
  // still succeeds.
  auto outcome = invoke("download_client", {{"manifestUrl", fixture_manifest("dirs-only")},
                                            {"targetDir", install_dir()},
                                            {"eventName", "no spaces allowed"}});
  EXPECT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_TRUE(app_->events().empty());
}

}  // namespace
}  // namespace pallund::testing
