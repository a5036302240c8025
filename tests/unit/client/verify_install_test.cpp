/*
 * Runs the checksum verification through the fixture's verify helper against lists that standin_
 * serves at /data/checksum.json. It checks the returned results, the client:checksum_progress
 * events, the log lines, the reset of version.json on failure and the start of the client
 * executable on success. prepare writes the install files first, because most lists need digest_of
 * over files already on disk; the served body is then set again through set_faults.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/hash/sha256.hpp"
#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

constexpr const char* kChecks = "client:checksum_progress";

class VerifyInstall : public ClientTest {
 protected:
  // Installs `files` and serves `list` (a JSON text) as the checksum list.
  void prepare(const std::vector<std::pair<std::string, std::string>>& files,
               const std::string& list) {
    for (const auto& [name, content] : files) write_file(fs::path(install_dir()) / name, content);
    // Callers that need real digests pass "{}" here and set the body again once digest_of can read
    // the written files.
    standin_.set_faults({{"/data/checksum.json", {{"body", list}}}});
  }
  std::string digest_of(const std::string& name) {
    // Dereferences without a check, so the named file must already exist and be readable.
    return *client::sha256_file(fs::path(install_dir()) / name);
  }
  // A shell script in place of the game: each run appends its arguments and working folder to
  // launch-record.txt next to itself, which the tests then compare.
  std::string exe_script() const {
    return "#!/bin/sh\nprintf 'args=%s cwd=%s\\n' \"$*\" \"$(pwd)\" >> \"$(dirname "
           "\"$0\")/launch-record.txt\"\n";
  }
};

// Three listed files give progress at 1/3, 2/3 and 3/3, printed as shortest round-trip doubles
// (100 × 1/3 = 33.33333333333333), and the second status message counts 3 files.
TEST_F(VerifyInstall, ThreeMatchingFilesReportTheirPercentagesThenStartTheGame) {
  prepare({{"a.txt", "a"}, {"sub/b.txt", "b"}, {"Multi Theft Auto.exe", exe_script()}}, "{}");
  Json list{{"a.txt", digest_of("a.txt")},
            {"sub/b.txt", digest_of("sub/b.txt")},
            {"Multi Theft Auto.exe", digest_of("Multi Theft Auto.exe")}};
  standin_.set_faults({{"/data/checksum.json", {{"body", list.dump()}}}});
  auto outcome = verify(checksum_url());
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_EQ(outcome.value["all_ok"], true);

  std::vector<std::string> percents;
  for (const auto& event : events(kChecks, "progress")) percents.push_back(event["percent"].dump());
  EXPECT_EQ(percents,
            (std::vector<std::string>{"33.33333333333333", "66.66666666666666", "100.0"}));
  auto statuses = events(kChecks, "status");
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0]["message"], "fetchchecksum");
  EXPECT_EQ(statuses[1]["message"], "Fájlok ellenőrzése... (3 db)");
  EXPECT_EQ(statuses[2]["message"], "ok");
  // The final event carries the same results array that the command returns.
  const auto done = events(kChecks).back();
  EXPECT_EQ(
      done.dump(),
      Json({{"type", "done"}, {"all_ok", true}, {"results", outcome.value["results"]}}).dump());
  // For a matching file the actual digest equals the expected one, and full_path is the install
  // folder joined with the listed name.
  const auto first = outcome.value["results"][0];
  EXPECT_EQ(first.dump(),
            Json({{"file", first["file"]},
                  {"full_path", install_dir() + "/" + first["file"].get<std::string>()},
                  {"status", "Ok"},
                  {"expected_sha256", first["expected_sha256"]},
                  {"actual_sha256", first["expected_sha256"]}})
                .dump());
  // Success starts the script once, with the argument launcher and the install folder as working
  // folder, asks the app to exit with code 0 and logs nothing.
  EXPECT_EQ(wait_for_launch_record(), "args=launcher cwd=" + install_dir() + "\n");
  EXPECT_EQ(app_->exit_requests(), std::vector<int>{0});
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(VerifyInstall, AnExecutableClientStartsWithoutWine) {
  // The script is made executable and PATH is narrowed to system folders, yet the record must
  // still show the same launch.
  prepare({{"Multi Theft Auto.exe", exe_script()}}, "{}");
  fs::permissions(fs::path(install_dir()) / "Multi Theft Auto.exe", fs::perms::owner_exec,
                  fs::perm_options::add);
  ::setenv("PATH", "/usr/bin:/bin", 1);
  ASSERT_TRUE(verify(checksum_url()).ok);
  EXPECT_EQ(wait_for_launch_record(), "args=launcher cwd=" + install_dir() + "\n");
}

TEST_F(VerifyInstall, AnEmptyListCountsAsAllMatching) {
  // A byte-order mark and white space around the object are accepted. An empty list yields no
  // progress events, still counts as all matching and launches the client.
  prepare({{"Multi Theft Auto.exe", exe_script()}}, "\xEF\xBB\xBF {} \r\n");
  auto outcome = verify(checksum_url());
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_EQ(outcome.value.dump(), R"({"all_ok":true,"results":[]})");
  EXPECT_EQ(events(kChecks, "status")[1]["message"], "Fájlok ellenőrzése... (1 db)");
  EXPECT_TRUE(events(kChecks, "progress").empty());
  EXPECT_EQ(app_->exit_requests(), std::vector<int>{0});
  EXPECT_FALSE(wait_for_launch_record().empty());
}

TEST_F(VerifyInstall, MissingMismatchingAndUnsafeEntriesResetTheVersion) {
  prepare({{"a.txt", "a"}, {"b.txt", "b"}, {"version.json", "{\"version\":\"1.0.0\"}"}}, "{}");
  const std::string a = digest_of("a.txt");
  std::string upper = a;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  // A repeated key counts once, with its last digest.
  const std::string list = "\xEF\xBB\xBF{\"a.txt\": \"wrong\", \"a.txt\": \" " + upper +
                           "\\n\", \"b.txt\": \"" + a + "\", \"gone.txt\": \"" + a +
                           "\", \"../a.txt\": \"" + a + "\", \"C:\\\\x\": \"" + a + "\"}";
  // The second a.txt entry holds a's digest upper-cased, with a leading space and a trailing
  // newline, so after normalising it is Ok. b.txt carries a's digest and mismatches, gone.txt does
  // not exist, and the unsafe names "../a.txt" and "C:\x" are reported Missing with no digest
  // read.
  standin_.set_faults({{"/data/checksum.json", {{"body", list}}}});
  auto outcome = verify(checksum_url());
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_EQ(outcome.value["all_ok"], false);
  std::map<std::string, Json> by_file;
  for (const auto& result : outcome.value["results"]) by_file[result["file"]] = result;
  // Five distinct files remain once the repeated key collapses.
  ASSERT_EQ(by_file.size(), 5u);
  EXPECT_EQ(by_file["a.txt"]["status"], "Ok");
  EXPECT_EQ(by_file["a.txt"]["expected_sha256"], a);
  EXPECT_EQ(by_file["b.txt"]["status"], "Mismatch");
  EXPECT_EQ(by_file["b.txt"]["actual_sha256"], digest_of("b.txt"));
  for (const char* key : {"gone.txt", "../a.txt", "C:\\x"}) {
    EXPECT_EQ(by_file[key]["status"], "Missing") << key;
    EXPECT_TRUE(by_file[key]["actual_sha256"].is_null());
    EXPECT_EQ(by_file[key]["full_path"], install_dir() + "/" + key);
  }
  // Any failed entry rewrites version.json as version 0.0.0 in pretty-printed form, and no exit is
  // requested.
  EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \"0.0.0\"\n}");
  EXPECT_EQ(events(kChecks, "status").back()["message"], "mismatch");
  EXPECT_EQ(events(kChecks).back()["type"], "done");
  EXPECT_EQ(events(kChecks, "progress").back()["percent"].dump(), "100.0");
  EXPECT_TRUE(app_->exit_requests().empty());
  const auto logged = log_messages();
  // Of the five lines, three begin with the missing-file prefix and the last reports the version
  // reset.
  ASSERT_EQ(logged.size(), 5u);
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                          [](const std::string& m) {
                            return m.starts_with("verify_install_checksums missing file file=");
                          }),
            3);
  EXPECT_EQ(logged.back(),
            "verify_install_checksums verification failed writing version zero install_path=" +
                install_dir());
}

TEST_F(VerifyInstall, EventsAndResultsFollowOneCheckingOrderOverManyFiles) {
  Json list = Json::object();
  // 400 files spread over nine folders. Indices divisible by 97 (0, 97, 194, 291, 388) get 2 MiB
  // and the rest get i × 13 bytes. Only d7/f7 (7 mod 9 = 7) is listed with a digest of 64 zeros.
  for (int i = 0; i < 400; ++i) {
    const std::string name = "d" + std::to_string(i % 9) + "/f" + std::to_string(i);
    write_file(fs::path(install_dir()) / name,
               std::string(i % 97 == 0 ? std::size_t{2} << 20 : std::size_t(i * 13), 'x'));
    list[name] = i == 7 ? std::string(64, '0') : digest_of(name);
  }
  standin_.set_faults({{"/data/checksum.json", {{"body", list.dump()}}}});
  auto outcome = verify(checksum_url());
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  const auto& results = outcome.value["results"];
  const auto progress = events(kChecks, "progress");
  ASSERT_EQ(results.size(), 400u);
  ASSERT_EQ(progress.size(), 400u);
  std::set<std::string> files;
  // Progress is numbered 1 to 400 and pairs with results by position, so events and results share
  // one checking order, with no file repeated or dropped.
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i]["checked"], i + 1);
    EXPECT_EQ(progress[i]["file"], results[i]["file"]);
    EXPECT_EQ(progress[i]["status"], results[i]["status"]);
    files.insert(results[i]["file"].get<std::string>());
  }
  EXPECT_EQ(files.size(), 400u);
  EXPECT_EQ(events(kChecks).back()["results"], results);
  const auto logged = log_messages();
  // The first of the two lines names the one mismatching file, d7/f7.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_TRUE(logged[0].starts_with("verify_install_checksums mismatch file=d7/f7 ")) << logged[0];
}

TEST_F(VerifyInstall, FailuresAreRejectedWithTheirDisplayTextAndChangeNothing) {
  // A folder under a listed name makes reading that entry fail as an IO error.
  fs::create_directories(fs::path(install_dir()) / "folder.txt");
  write_file(fs::path(install_dir()) / "version.json", "{\"version\":\"1.0.0\"}");
  write_file(fs::path(install_dir()) / "a.txt", "a");
  const std::string a = *client::sha256_file(fs::path(install_dir()) / "a.txt");
  const struct {
    Json fault;
    std::string prefix;
  } cases[] = {
      {{{"body", "{\"folder.txt\":\"00\"}"}}, "IO hiba: Is a directory (os error 21)"},
      {{{"body", "\xEF\xBB\xBF"}}, "JSON hiba: "},
      {{{"body", "{\"a\":1}"}}, "JSON hiba: "},
      {{{"body", "[]"}}, "JSON hiba: "},
      {{{"status", 404}}, "HTTP hiba: checksum.json HTTP 404 Not Found"},
      {{{"status", 404}, {"cutAfterBytes", 2}}, "libcurl hiba: "},
      {{{"redirectLoop", true}}, "libcurl hiba: "},
      {{{"body", Json{{"a.txt", a}}.dump()}},
       "Indítás hiba: Nem található: " + install_dir() + "/Multi Theft Auto.exe"},
  };
  // The cases are a listed folder, a body holding only a byte-order mark, a non-string digest, an
  // array, a 404, a 404 cut short, a redirect loop, and a list that passes but leaves no
  // executable to start. Each must fail with its prefixed text, emit an error event and a log line
  // with that same text, and leave version.json as written.
  for (const auto& c : cases) {
    standin_.set_faults({{"/data/checksum.json", c.fault}});
    auto outcome = verify(checksum_url());
    ASSERT_FALSE(outcome.ok) << c.fault.dump();
    const std::string text = outcome.value;
    EXPECT_TRUE(text.starts_with(c.prefix)) << text;
    EXPECT_EQ(events(kChecks).back(), Json({{"type", "error"}, {"message", text}}));
    EXPECT_EQ(log_messages().back(), "verify_install_checksums return error error=" + text);
    EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\"version\":\"1.0.0\"}");
  }
  EXPECT_TRUE(app_->exit_requests().empty());
}

}  // namespace
}  // namespace pallund::testing
