// The client commands against a hostile or broken client-data host: endless bodies, stalls,
// downgrading redirects, and a CA named by the environment.
#include <gtest/gtest.h>

#include "app/dispatcher.hpp"
#include "config/app_context.hpp"
#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

using HostileServer = ClientTest;

// One of the four transfers of the client commands, as the page calls it.
struct Transfer {
  std::string what;
  const char* fault_path;
  std::function<shell::InvokeOutcome()> call;
};

class HostileServerTransfers : public HostileServer {
 protected:
  shell::InvokeOutcome update_check(const std::string& manifest) {
    return invoke("check_client_update", {{"manifestUrl", manifest}, {"clientDir", install_dir()}});
  }

  // The manifest, the archive (named by a manifest at `base`), the checksum list and the update
  // check's manifest, all read from `base`.
  std::vector<Transfer> transfers(const std::string& base) {
    return {
        {"manifest", "/data/latest.json",
         [this, base] { return download(base + "/data/latest.json"); }},
        {"archive", "/files/pallund-client.zip",
         [this, base] { return download(base + "/data/latest.json"); }},
        {"checksum list", "/data/checksum.json",
         [this, base] { return verify(base + "/data/checksum.json"); }},
        {"update check", "/data/latest.json",
         [this, base] { return update_check(base + "/data/latest.json"); }},
    };
  }
};

TEST_F(HostileServerTransfers, EveryTransferEndsAtTheStallLimitAsATransportFailure) {
  EXPECT_EQ(app::configured_transfer_settings().stall_timeout_seconds, 60);
  EXPECT_EQ(app::configured_transfer_settings().connect_timeout_seconds, 30);
  client::TransferSettings short_limit = transfer();
  short_limit.stall_timeout_seconds = 1;
  use_transfer_settings(short_limit);
  const std::string stalled =
      "libcurl hiba: Operation too slow. Less than 1 bytes/sec transferred the last 1 seconds";
  for (const auto& t : transfers(standin_.https())) {
    standin_.set_faults({{t.fault_path, {{"stallAfterBytes", 0}}}});
    auto outcome = t.call();
    ASSERT_FALSE(outcome.ok) << t.what;
    const std::string text = outcome.value;
    // A manifest body that stops arriving is an unreadable manifest.
    EXPECT_EQ(text, t.what == "manifest" ? "Manifest parse hiba: " + stalled.substr(14) : stalled)
        << t.what;
  }
  EXPECT_TRUE(temp_leftovers().empty());
  EXPECT_FALSE(fs::exists(fs::path(install_dir()) / "version.json"));
}

TEST_F(HostileServerTransfers, AnEndlessJsonBodyFailsAtItsCapAsAnUnreadableBody) {
  const struct {
    const char* path;
    std::function<shell::InvokeOutcome()> call;
    const char* text;
  } cases[] = {
      {"/data/latest.json", [this] { return download(manifest_url()); },
       "Manifest parse hiba: response body larger than 1048576 bytes"},
      {"/data/latest.json", [this] { return update_check(manifest_url()); },
       "libcurl hiba: response body larger than 1048576 bytes"},
      {"/data/checksum.json", [this] { return verify(checksum_url()); },
       "libcurl hiba: response body larger than 8388608 bytes"},
  };
  for (const auto& c : cases) {
    standin_.set_faults({{c.path, {{"endlessBody", true}}}});
    auto outcome = c.call();
    EXPECT_FALSE(outcome.ok) << c.path;
    EXPECT_EQ(outcome.value, c.text);
  }
  EXPECT_FALSE(fs::exists(install_dir()));
}

TEST_F(HostileServerTransfers, ARedirectFromHttpsToHttpIsNeverFollowed) {
  for (const auto& t : transfers(standin_.https())) {
    const std::string target = standin_.http() + t.fault_path;
    standin_.set_faults({{t.fault_path, {{"redirectTo", target}, {"scheme", "https"}}}});
    auto outcome = t.call();
    ASSERT_FALSE(outcome.ok) << t.what;
    const std::string text = outcome.value;
    EXPECT_EQ(text, "libcurl hiba: Protocol \"http\" not supported or disabled in libcurl")
        << t.what;
  }
  EXPECT_FALSE(fs::exists(fs::path(install_dir()) / "version.json"));
  EXPECT_TRUE(temp_leftovers().empty());

  // Redirects that stay on https, or leave http for https, are followed.
  for (const auto& [from, to] : {std::pair{standin_.https(), standin_.https()},
                                 std::pair{standin_.http(), standin_.https()}}) {
    standin_.set_faults(
        {{"/data/latest.json", {{"redirectTo", to + "/__fixtures/dirs-only/latest.json"}}}});
    auto outcome = download(from + "/data/latest.json");
    EXPECT_TRUE(outcome.ok) << from << " -> " << to << ": " << outcome.value;
  }
}

// An address whose scheme is missing is never fetched over a guessed one; one with another scheme
// than http or https is refused too. Either way the transfer fails before any connection.
TEST_F(HostileServerTransfers, AnAddressWithoutAnHttpOrHttpsSchemeIsATransportFailure) {
  const std::string bare = standin_.http().substr(std::string("http://").size());
  const std::string rejected = "libcurl hiba: URL rejected: ";
  const std::string other_scheme = "libcurl hiba: Protocol \"ftp\" not supported";
  const struct {
    std::string what;
    std::function<shell::InvokeOutcome()> call;
    std::string archive_url;  // served in the manifest when not empty
    std::string text;         // the start of the rejection
  } cases[] = {
      {"manifest", [&] { return download(bare + "/data/latest.json"); }, "", rejected},
      {"archive", [&] { return download(standin_.http() + "/data/latest.json"); },
       bare + "/files/pallund-client.zip", rejected},
      {"archive over ftp", [&] { return download(standin_.http() + "/data/latest.json"); },
       "ftp" + standin_.http().substr(4) + "/files/pallund-client.zip", other_scheme},
      {"checksum list", [&] { return verify(bare + "/data/checksum.json"); }, "", rejected},
      {"update check", [&] { return update_check(bare + "/data/latest.json"); }, "", rejected},
  };
  for (const auto& c : cases) {
    standin_.reset();
    if (!c.archive_url.empty()) {
      const Json manifest{{"version", "9.9.9"}, {"url", c.archive_url}, {"sha256", "00"}};
      standin_.set_faults({{"/data/latest.json", {{"body", manifest.dump()}}}});
    }
    auto outcome = c.call();
    ASSERT_FALSE(outcome.ok) << c.what;
    EXPECT_TRUE(outcome.value.get<std::string>().starts_with(c.text))
        << c.what << ": " << outcome.value;
  }
  EXPECT_FALSE(fs::exists(install_dir()));
  EXPECT_TRUE(temp_leftovers().empty());
}

// Release builds take their CA from the build settings only.
TEST_F(HostileServer, TheEnvironmentNamesTheTrustedCaOnlyInTestBuilds) {
  ::setenv("PALLUND_CA_FILE", standin_.ca().c_str(), 1);
  use_transfer_settings(app::configured_transfer_settings());
  auto outcome = download(standin_.https() + "/__fixtures/dirs-only/latest.json");
  ::unsetenv("PALLUND_CA_FILE");
  if (config::automation_build()) {
    EXPECT_TRUE(outcome.ok) << outcome.value;
  } else {
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.value.get<std::string>().starts_with("libcurl hiba: SSL certificate"))
        << outcome.value;
  }
}

}  // namespace
}  // namespace pallund::testing
