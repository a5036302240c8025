// The self-updater against the stand-in of the community's servers: its manifest, its signed
// installer and its key, as the end-to-end run uses them.
#include <curl/curl.h>

#include "extensions/updater_extension.hpp"
#include "support/standin.hpp"

namespace pallund::testing {
namespace {

// Posts `body` as JSON to `url` with libcurl and adds a test failure when the transfer itself
// fails. An HTTP error status still yields CURLE_OK here, so only connection-level problems are
// caught.
void post_json(const std::string& url, const Json& body) {
  CURL* curl = curl_easy_init();
  const std::string text = body.dump();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
  // The lambda captures nothing, so the unary plus turns it into the plain function pointer that
  // curl's C varargs need. It claims every byte, which discards the reply without curl treating
  // the write as failed.
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION,
      +[](char*, size_t size, size_t count, void*) { return size * count; });
  EXPECT_EQ(curl_easy_perform(curl), CURLE_OK) << url;
  // The header list is freed only after curl_easy_perform, because curl reads it during the
  // transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

// Every test shares the server from Standin::shared(), so an offer posted in one test would still
// be served in the next. The destructor posts a null version to withdraw it.
class UpdaterWithStandin : public LauncherTest {
 protected:
  UpdaterWithStandin() : standin_(Standin::shared()) {
    extensions::UpdaterSettings settings;
    settings.endpoints = {standin_.https() + "/latest.json"};
    // The public key and the CA file both come from the shared server's ready() answer, so the
    // updater trusts exactly that server's certificate and signing key.
    settings.pubkey = standin_.ready().at("updatePubkey");
    settings.ca_file = standin_.ready().at("ca");
    settings.current_version = "1.2.0";
    settings.target = "linux-x86_64";
    extensions_.push_back(std::make_unique<extensions::UpdaterExtension>(settings));
  }
  ~UpdaterWithStandin() override { offer({{"version", nullptr}}); }

  void offer(const Json& update) { post_json(standin_.http() + "/__control/update", update); }

  // The installer runs after download_and_install has answered, so this polls until the record
  // file contains `expected`. It then reads the file again to return its whole text.
  std::string installer_record(const std::string& expected) {
    const fs::path record = standin_.ready().at("installerRecord").get<std::string>();
    eventually([&] { return read_file(record).find(expected) != std::string::npos; });
    return read_file(record);
  }

  Standin& standin_;
};

TEST_F(UpdaterWithStandin, InstallsOnlyTheUpdateSignedWithTheConfiguredKey) {
  EXPECT_TRUE(invoke("plugin:updater|check").value.is_null()) << "no update offered yet";

  // Version 1.2.2 is offered with the signature option "otherkey". The refusal must name "another
  // key", and no exit may be requested.
  offer({{"version", "1.2.2"}, {"signature", "otherkey"}, {"form", "flat"}});
  auto foreign = invoke("plugin:updater|check");
  ASSERT_TRUE(foreign.ok && foreign.value.is_object()) << foreign.value;
  auto refused = invoke("plugin:updater|download_and_install",
                        {{"rid", foreign.value["rid"]}, {"channel", "updater:progress"}});
  ASSERT_FALSE(refused.ok);
  EXPECT_NE(refused.value.get<std::string>().find("another key"), std::string::npos);
  EXPECT_TRUE(app_->exit_requests().empty());

  offer({{"version", "1.2.1"}});
  auto offered = invoke("plugin:updater|check");
  ASSERT_TRUE(offered.ok && offered.value.is_object()) << offered.value;
  EXPECT_EQ(offered.value["version"], "1.2.1");
  auto installed = invoke("plugin:updater|download_and_install",
                          {{"rid", offered.value["rid"]}, {"channel", "updater:progress"}});
  ASSERT_TRUE(installed.ok) << installed.value;
  const std::string record = installer_record("version=1.2.1");
  EXPECT_NE(record.find("version=1.2.1"), std::string::npos) << record;
  // The absence of 1.2.2 proves that the refused installer never ran before the accepted one.
  EXPECT_EQ(record.find("version=1.2.2"), std::string::npos) << record;
  EXPECT_EQ(app_->exit_requests(), std::vector<int>{0});
}

}  // namespace
}  // namespace pallund::testing
