/*
 * Drives the is_client_installed and check_client_update commands through ClientTest's invoke and
 * checks their JSON replies byte for byte. Each test prepares the install folder, optionally
 * writes version.json, and sets what standin_ serves at /data/latest.json with set_faults before
 * calling. Successful update checks compare the trimmed versions exactly. Failures come back with
 * ok false and a message whose prefix names the error kind, and that same message is the last log
 * line.
 */
#include <gtest/gtest.h>

#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

using InstallState = ClientTest;

TEST_F(InstallState, AClientIsInstalledWhenBothTheVersionFileAndTheGameExist) {
  const fs::path dir = install_dir();
  // Every query must succeed, so comparing the dumped value checks the key and the boolean
  // together.
  auto installed = [&](const std::string& folder) {
    auto outcome = invoke("is_client_installed", {{"clientDir", folder}});
    EXPECT_TRUE(outcome.ok);
    return outcome.value.dump();
  };
  // An empty folder string is answered with installed false rather than rejected.
  EXPECT_EQ(installed(""), R"({"installed":false})");
  EXPECT_EQ(installed(dir.string()), R"({"installed":false})");
  write_file(dir / "version.json", "{}");
  // version.json alone is not enough; the game executable must exist too.
  EXPECT_EQ(installed(dir.string()), R"({"installed":false})");
  // The executable is made as a directory, yet the answer turns true, so the check only asks
  // whether the path exists.
  fs::create_directories(dir / "Multi Theft Auto.exe");
  EXPECT_EQ(installed(dir.string()), R"({"installed":true})");
  // Pointing clientDir at a file inside the install gives false, not an error.
  EXPECT_EQ(installed((dir / "version.json").string()), R"({"installed":false})");
}

TEST_F(InstallState, ComparesTrimmedVersionsByteForByte) {
  // Each case gives the manifest version, the installed version (or none), and the expected
  // has_update. Letter case counts, so 1.0.0-RC against 1.0.0-rc is an update, and a missing
  // version.json gives true.
  const struct {
    const char* latest;
    const char* installed;  // null: no version.json
    bool has_update;
  } cases[] = {
      {" 1.0.0\t", "1.0.0", false},
      {"1.0.0",
       "\xE3\x80\x80"
       "1.0.0\n",
       false},
      {"1.0.0", "2.0.0", true},
      {"1.0.0-RC", "1.0.0-rc", true},
      {"1.0.0", nullptr, true},
      {"1.0.0", "0.0.0", true},
      {"0.0.0", "0.0.0", false},
  };
  for (const auto& c : cases) {
    // A fresh empty folder per case keeps the previous case's version.json from leaking in.
    fs::remove_all(install_dir());
    fs::create_directories(install_dir());
    if (c.installed) {
      // The extra key and the indentation show that version.json is parsed as JSON, not compared
      // as text.
      write_file(fs::path(install_dir()) / "version.json",
                 Json{{"version", c.installed}, {"other", {1, 2}}}.dump(2));
    }
    standin_.set_faults({{"/data/latest.json", {{"body", Json{{"version", c.latest}}.dump()}}}});
    auto outcome = invoke("check_client_update",
                          {{"manifestUrl", manifest_url()}, {"clientDir", install_dir()}});
    ASSERT_TRUE(outcome.ok) << outcome.value.dump();
    // Comparing whole dumps pins the exact keys and values, with installed_version null when there
    // is no file.
    EXPECT_EQ(outcome.value.dump(),
              Json({{"has_update", c.has_update},
                    {"installed_version", c.installed ? Json(c.installed) : Json(nullptr)},
                    {"latest_version", c.latest}})
                  .dump());
  }
  // Successful checks write nothing to the log.
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(InstallState, FailuresNameTheirKind) {
  const fs::path version = fs::path(install_dir()) / "version.json";
  // Each case pairs a manifest fault with a version.json content and expects the reply to start
  // with the given prefix. A prefix ending after "hiba: " pins only the kind. The 404 case still
  // fails with the HTTP error although its version file is not JSON, so the manifest is fetched
  // and checked first. A version.json with no version key or a duplicated one is a JSON error, and
  // a folder in its place is an IO error.
  const struct {
    Json fault;
    const char* version_file;  // null: none; "/": a folder
    std::string text;
  } cases[] = {
      {{{"status", 404}}, "broken", "HTTP hiba: Manifest HTTP 404 Not Found"},
      {{{"body", "not json"}}, nullptr, "libcurl hiba: error decoding response body"},
      {{{"body", "{\"url\":\"x\"}"}}, nullptr, "libcurl hiba: error decoding response body"},
      {{{"body", "{\"version\":\"1\"}"}}, "\xEF\xBB\xBF{\"version\":\"1\"}", "JSON hiba: "},
      {{{"body", "{\"version\":\"1\"}"}}, "{}", "JSON hiba: "},
      {{{"body", "{\"version\":\"1\"}"}}, "{\"version\":\"1\",\"version\":\"1\"}", "JSON hiba: "},
      {{{"body", "{\"version\":\"1\"}"}}, "\xFF", "IO hiba: "},
      {{{"body", "{\"version\":\"1\"}"}}, "/", "IO hiba: Is a directory (os error 21)"},
      {{{"cutAfterBytes", 3}}, nullptr, "libcurl hiba: "},
  };
  for (const auto& c : cases) {
    fs::remove_all(install_dir());
    fs::create_directories(install_dir());
    // "/" is a marker meaning version.json is made as a folder instead of written.
    if (c.version_file && std::string(c.version_file) == "/") {
      fs::create_directories(version);
    } else if (c.version_file) {
      write_file(version, c.version_file);
    }
    standin_.set_faults({{"/data/latest.json", c.fault}});
    auto outcome = invoke("check_client_update",
                          {{"manifestUrl", manifest_url()}, {"clientDir", install_dir()}});
    // Printing the fault identifies which case went wrong.
    ASSERT_FALSE(outcome.ok) << c.fault.dump();
    const std::string text = outcome.value;
    EXPECT_TRUE(text.starts_with(c.text)) << text;
    // Every failure is logged with exactly the text it returns.
    EXPECT_EQ(log_messages().back(), "check_client_update return error error=" + text);
  }
  // No failing case emits an event through app_.
  EXPECT_TRUE(app_->events().empty());
}

TEST_F(InstallState, AVersionOnlyManifestAndTheThreeStringArrayAreAccepted) {
  write_file(fs::path(install_dir()) / "version.json", "[\"1.0.0\"]");  // one-string form
  // Whitespace and CRLF around the manifest's JSON are accepted.
  standin_.set_faults({{"/data/latest.json", {{"body", "\r\n {\"version\":\"1.0.0\"} \n"}}}});
  auto outcome = invoke("check_client_update",
                        {{"manifestUrl", manifest_url()}, {"clientDir", install_dir()}});
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_EQ(outcome.value["has_update"], false);

  // A three-string array manifest is accepted, and its first element becomes latest_version.
  standin_.set_faults({{"/data/latest.json", {{"body", "[\"1.0.0\",\"u\",\"d\"]"}}}});
  outcome = invoke("check_client_update",
                   {{"manifestUrl", manifest_url()}, {"clientDir", install_dir()}});
  ASSERT_TRUE(outcome.ok) << outcome.value.dump();
  EXPECT_EQ(outcome.value["latest_version"], "1.0.0");
  // A one-string array is accepted for version.json but not for the manifest, which fails with the
  // decoding error.
  standin_.set_faults({{"/data/latest.json", {{"body", "[\"1.0.0\"]"}}}});
  outcome = invoke("check_client_update",
                   {{"manifestUrl", manifest_url()}, {"clientDir", install_dir()}});
  EXPECT_EQ(outcome.value, "libcurl hiba: error decoding response body");
}

}  // namespace
}  // namespace pallund::testing
