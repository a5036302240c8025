// The self-updater against a real HTTPS server on 127.0.0.1, with signatures made by minisign.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <thread>

#include "extensions/package_install.hpp"
#include "extensions/test_servers.hpp"
#include "extensions/updater_extension.hpp"

namespace pallund::testing {
namespace {

using extensions::UpdaterExtension;
using extensions::UpdaterSettings;

// `key_` is initialized from `keys_.path()`. This works only because `keys_` is declared before
// `key_` (and `server_`) below, and members are built in declaration order.
class Updater : public LauncherTest {
 protected:
  Updater() : key_(make_minisign_key(keys_.path(), "release")) {
    marker_ = keys_.path() / "installed.marker";
    // The installer is a shell script that writes into `marker_`. A marker on disk therefore
    // proves that the verified package was actually started.
    installer_ = "#!/bin/sh\necho installed > '" + marker_.string() + "'\n";
    // A temporary folder of its own, so that a package left behind shows.
    if (const char* tmpdir = std::getenv("TMPDIR")) old_tmpdir_ = tmpdir;
    // Pointing TMPDIR at an empty `tmp_` lets temp_leftovers() see any package the updater fails
    // to remove.
    tmp_ = root_.path() / "tmp";
    fs::create_directories(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  // Restoring TMPDIR, or unsetting it when it was absent, keeps the changed variable from leaking
  // into later tests in the same process.
  ~Updater() override {
    if (old_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  // When node, openssl or minisign is missing, the server port stays 0 or the public key stays
  // empty. These asserts then fail with the missing requirement named, instead of with an obscure
  // error later.
  void SetUp() override {
    ASSERT_TRUE(server_.ready()) << "node and openssl are needed";
    ASSERT_FALSE(key_.pubkey_setting.empty()) << "minisign is needed";
    use_endpoint(server_.url("/latest.json"));
  }

  // extensions_ is cleared first, so the updater built from this endpoint replaces the one made in
  // SetUp rather than sitting beside it.
  void use_endpoint(const std::string& endpoint) {
    UpdaterSettings settings;
    settings.endpoints = {endpoint};
    settings.pubkey = key_.pubkey_setting;
    settings.ca_file = server_.ca_file();
    settings.current_version = "1.2.0";
    settings.target = "linux-x86_64";
    extensions_.clear();
    extensions_.push_back(std::make_unique<UpdaterExtension>(settings));
  }

  // Puts the installer at `path` and returns its signature made with `key`.
  std::string publish_installer(const std::string& path, const MinisignKeyPair& key) {
    // The signature is made over the file as written under root(), so it covers exactly the bytes
    // the server sends. Passing false asks for a prehashed signature.
    server_.put(path, installer_);
    return minisign_signature(key, server_.root().string() + path, false);
  }

  void publish_manifest(const Json& manifest) { server_.put("/latest.json", manifest.dump()); }

  // Only the linux-x86_64 entry matches settings.target. A download from the windows entry would
  // fail, so a wrongly chosen platform shows up as an error.
  Json linux_manifest(const std::string& version, const std::string& url,
                      const std::string& signature) {
    return {{"version", version},
            {"notes", "Javítások"},
            {"pub_date", "2026-12-01T10:00:00Z"},
            {"platforms",
             {{"windows-x86_64", {{"url", "https://127.0.0.1:1/wrong"}, {"signature", "x"}}},
              {"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
  }

  std::vector<std::string> temp_leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_)) names.push_back(entry.path().string());
    return names;
  }

  bool marker_appears() {
    // The installer runs in its own process, so the marker can appear after the command returns;
    // eventually() retries the check.
    return eventually([&] { return fs::exists(marker_); });
  }

  TempDir keys_;
  HttpsFileServer server_;
  MinisignKeyPair key_;
  fs::path marker_;
  std::string installer_;
  fs::path tmp_;
  std::optional<std::string> old_tmpdir_;
};

// Cases, traced against the current version 1.2.0. Equal, older, a pre-release of 1.2.0 (which
// ranks below it), and 1.2.0 with build metadata (which ranks equal) are not offered. 1.2.1 and
// 1.2.1-beta.1 rank above 1.2.0 and are offered. A manifest with top-level url and signature, and
// no platforms, is also accepted. A 204 with an empty body means no update.
TEST_F(Updater, CheckOffersOnlyNewerVersions) {
  const std::string url = server_.url("/updates/setup.bin");
  struct Case {
    Json manifest;  // null: no manifest body
    int status;
    bool offered;
  } cases[] = {
      {linux_manifest("1.2.0", url, "sig"), 200, false},
      {linux_manifest("1.1.9", url, "sig"), 200, false},
      {linux_manifest("1.2.0-rc.1", url, "sig"), 200, false},
      {linux_manifest("1.2.0+build.7", url, "sig"), 200, false},
      {linux_manifest("1.2.1", url, "sig"), 200, true},
      {linux_manifest("1.2.1-beta.1", url, "sig"), 200, true},
      {{{"version", "2.0.0"}, {"url", url}, {"signature", "sig"}}, 200, true},
      {nullptr, 204, false},
  };
  for (const auto& c : cases) {
    server_.put("/latest.json", c.manifest.is_null() ? "" : c.manifest.dump(), c.status);
    auto outcome = invoke("plugin:updater|check");
    ASSERT_TRUE(outcome.ok) << c.manifest << ": " << outcome.value;
    if (!c.offered) {
      EXPECT_TRUE(outcome.value.is_null()) << c.manifest;
      continue;
    }
    EXPECT_TRUE(outcome.value["rid"].is_number_unsigned());
    EXPECT_EQ(outcome.value["currentVersion"], "1.2.0");
    EXPECT_EQ(outcome.value["version"], c.manifest["version"]);
    // rawJson must repeat the served manifest unchanged.
    EXPECT_EQ(outcome.value["rawJson"], c.manifest);
  }
  // The last case left the 204 answer in place, so a new check still reports no update.
  const auto offered = invoke("plugin:updater|check").value;  // the 204 answer still stands
  EXPECT_TRUE(offered.is_null());
  // request_log() has one "<path> <accept header>" line per request, so this shows that the
  // manifest was asked for as JSON.
  EXPECT_NE(server_.request_log().find("/latest.json application/json"), std::string::npos);
}

TEST_F(Updater, CheckAnswersTheManifestFields) {
  publish_manifest(linux_manifest("1.3.0", server_.url("/u.bin"), "sig"));
  auto outcome = invoke("plugin:updater|check");
  ASSERT_TRUE(outcome.ok) << outcome.value;
  EXPECT_EQ(outcome.value["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ(outcome.value["body"], "Javítások");
  auto keys = std::vector<std::string>();
  for (auto& [key, value] : outcome.value.items()) keys.push_back(key);
  // Comparing against a vector checks both which keys the answer has and the order in which
  // items() yields them.
  EXPECT_EQ(keys, (std::vector<std::string>{"rid", "currentVersion", "version", "date", "body",
                                            "rawJson"}));
}

TEST_F(Updater, CheckFailsOnErrorsAndInsecureEndpoints) {
  struct Case {
    std::string body;
    int status;
    const char* error_part;
  } cases[] = {
      {"{}", 404, "404"},
      {"{}", 500, "500"},
      {"not json", 200, "invalid JSON"},
      {R"({"version":"banana"})", 200, "semantic version"},
      {R"({"version":"1.3.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})", 200,
       "no package for linux-x86_64"},
  };
  for (const auto& c : cases) {
    server_.put("/latest.json", c.body, c.status);
    auto outcome = invoke("plugin:updater|check");
    ASSERT_FALSE(outcome.ok) << c.body;
    EXPECT_NE(outcome.value.get<std::string>().find(c.error_part), std::string::npos)
        << outcome.value;
  }

  // Only the scheme differs here. The check must refuse the plain http address with its own text,
  // and no case in this test may write a log message.
  use_endpoint("http://127.0.0.1:9/latest.json");
  auto insecure = invoke("plugin:updater|check");
  ASSERT_FALSE(insecure.ok);
  EXPECT_NE(insecure.value.get<std::string>().find("not an https address"), std::string::npos);
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(Updater, InstallsOnlyAfterAGoodSignature) {
  const auto other = make_minisign_key(keys_.path(), "other");
  const std::string good = publish_installer("/updates/setup.bin", key_);
  // The same bytes are signed with the "other" key, so this signature differs from `good` only in
  // the key.
  const std::string foreign =
      minisign_signature(other, server_.root() / "updates/setup.bin", false);
  // tampered.bin is the installer plus one extra line but is served with `good`, which was made
  // over setup.bin. The content check must therefore reject it.
  server_.put("/updates/tampered.bin", installer_ + "echo more\n");
  // Signed, but no program the system can start.
  server_.put("/updates/not-a-program.bin", "not a program\n");
  const std::string not_a_program =
      minisign_signature(key_, server_.root() / "updates/not-a-program.bin", false);
  // An empty signature means minisign failed, and the table below would then test nothing.
  ASSERT_FALSE(good.empty() || foreign.empty() || not_a_program.empty());

  struct Case {
    const char* what;
    std::string path;
    std::string signature;
    const char* error_part;
  } bad[] = {
      {"tampered package", "/updates/tampered.bin", good, "does not match"},
      {"other key", "/updates/setup.bin", foreign, "another key"},
      {"malformed signature", "/updates/setup.bin", "bm90IGEgc2lnbmF0dXJl", "invalid signature"},
      {"missing package", "/updates/missing.bin", good, "404"},
      {"installer that cannot start", "/updates/not-a-program.bin", not_a_program,
       "installer could not be started"},
  };
  for (const auto& c : bad) {
    publish_manifest(linux_manifest("1.2.1", server_.url(c.path), c.signature));
    auto offer = invoke("plugin:updater|check");
    ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.value;
    auto outcome = invoke("plugin:updater|download_and_install",
                          {{"rid", offer.value["rid"]}, {"channel", "updater:progress"}});
    ASSERT_FALSE(outcome.ok) << c.what;
    EXPECT_NE(outcome.value.get<std::string>().find(c.error_part), std::string::npos)
        << c.what << ": " << outcome.value;
    // Even in the last case, where the signature checks out and only the start fails, no package
    // may be left in TMPDIR.
    EXPECT_EQ(temp_leftovers(), std::vector<std::string>{}) << c.what;
  }
  EXPECT_TRUE(app_->exit_requests().empty());
  EXPECT_FALSE(fs::exists(marker_));

  publish_manifest(linux_manifest("1.2.1", server_.url("/updates/setup.bin"), good));
  auto offer = invoke("plugin:updater|check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.value;
  // Events emitted before this install are cut off below, so only this download's progress is
  // checked.
  size_t events_before = app_->events().size();
  auto outcome = invoke("plugin:updater|download_and_install",
                        {{"rid", offer.value["rid"]}, {"channel", "updater:progress"}});
  ASSERT_TRUE(outcome.ok) << outcome.value;
  EXPECT_TRUE(marker_appears());
  EXPECT_EQ(app_->exit_requests(), std::vector<int>{0});

  auto events = app_->events();
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(events_before));
  ASSERT_GE(events.size(), 3u);
  for (const auto& event : events) EXPECT_EQ(event.name, "updater:progress");
  // The server sends a length, so Started carries contentLength equal to the installer size. At
  // least three events means at least one Progress event between Started and Finished. The loop
  // skips the first and last event and sums the chunkLength values, which must add up to the same
  // size.
  EXPECT_EQ(events.front().payload, Json::parse(R"({"event":"Started","data":{"contentLength":)" +
                                                std::to_string(installer_.size()) + "}}"));
  EXPECT_EQ(events.back().payload, Json::parse(R"({"event":"Finished"})"));
  std::uint64_t received = 0;
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].payload["event"], "Progress");
    received += events[i].payload["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(received, installer_.size());
}

// The started installer runs from its package, so the package stays: named as ours, it is removed
// by a later start once nothing wrote to it for an hour.
TEST_F(Updater, AStartedPackageIsNamedAsOursAndALaterStartRemovesItWhenStale) {
  // This test points TMPDIR at its own folder instead of `tmp_`; the fixture's destructor still
  // restores the earlier value.
  const fs::path tmp = keys_.path() / "tmp";
  fs::create_directories(tmp);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const std::string good = publish_installer("/updates/setup.bin", key_);
  publish_manifest(linux_manifest("1.2.1", server_.url("/updates/setup.bin"), good));
  auto offer = invoke("plugin:updater|check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.value;
  auto outcome = invoke("plugin:updater|download_and_install",
                        {{"rid", offer.value["rid"]}, {"channel", "updater:progress"}});
  ASSERT_TRUE(outcome.ok) << outcome.value;
  EXPECT_TRUE(marker_appears());
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(tmp)) left.push_back(entry.path());
  // Exactly one entry remains, the started package, because the installer runs from it.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(left[0].filename().string(), std::regex(R"(pallund-update-[A-Za-z0-9]{6})")))
      << left[0];

  // The function returns how many packages it removed. A fresh package is kept (0). After its
  // write time is set two hours back, past the one-hour limit, it is removed (1).
  EXPECT_EQ(extensions::remove_stale_update_packages(), 0u);
  fs::last_write_time(left[0], fs::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_EQ(extensions::remove_stale_update_packages(), 1u);
  EXPECT_TRUE(fs::is_empty(tmp));
  ::unsetenv("TMPDIR");
}

TEST_F(Updater, DownloadWithoutLengthAndBadCalls) {
  const std::string good = publish_installer("/updates/setup.bin", key_);
  server_.put("/updates/setup.bin.chunked", "");
  publish_manifest(linux_manifest("1.2.1", server_.url("/updates/setup.bin"), good));
  auto offer = invoke("plugin:updater|check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.value;

  // An unknown rid, a missing channel, and the separate download and install commands are all
  // refused, and none of them emits an event.
  EXPECT_FALSE(invoke("plugin:updater|download_and_install", {{"rid", 999}, {"channel", "c"}}).ok);
  EXPECT_FALSE(invoke("plugin:updater|download_and_install", {{"rid", offer.value["rid"]}}).ok);
  EXPECT_FALSE(invoke("plugin:updater|download", {{"rid", offer.value["rid"]}}).ok);
  EXPECT_FALSE(invoke("plugin:updater|install", {{"rid", offer.value["rid"]}}).ok);
  EXPECT_TRUE(app_->events().empty());

  auto outcome = invoke("plugin:updater|download_and_install",
                        {{"rid", offer.value["rid"]}, {"channel", "updater:progress"}});
  ASSERT_TRUE(outcome.ok) << outcome.value;
  ASSERT_FALSE(app_->events().empty());
  EXPECT_EQ(app_->events().front().payload,
            Json::parse(R"({"event":"Started","data":{"contentLength":null}})"));
  EXPECT_TRUE(marker_appears());
}

}  // namespace
}  // namespace pallund::testing
