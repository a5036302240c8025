#include "config/app_context.hpp"

#include <cstdlib>

#include "common/semver.hpp"
#include "config/app_identity.hpp"
#include "config/build_settings.hpp"

namespace pallund::config {

namespace {

// End-to-end runs point the updater and the downloads at the stand-in server; release builds
// never look.
std::string setting(const char* built_in, const char* variable) {
  if constexpr (build::kAutomationBuild) {
    if (const char* value = std::getenv(variable)) return value;
  }
  return built_in;
}

}  // namespace

Result<AppContext> build_app_context(shell::AssetSet assets) {
  if (auto version = parse_semver(kVersion); !version) {
    return fail("application version: " + version.error());
  }
  AppContext context;
  context.product_name = kProductName;
  context.identifier = kIdentifier;
  context.version = kVersion;
  context.window.title = kProductName;
  context.extension_settings["updater"] = {
      {"endpoints", Json::array({setting(build::kUpdaterEndpoint, "PALLUND_UPDATER_ENDPOINT")})},
      {"pubkey", setting(build::kUpdaterPubkey, "PALLUND_UPDATER_PUBKEY")}};
  context.extension_settings["deep-link"] = {{"desktop", {{"schemes", Json::array({"pallund"})}}}};
  context.assets = assets;
  context.default_window_icon = default_window_icon();
  return context;
}

bool automation_build() {
  return build::kAutomationBuild;
}

std::string client_ca_file() {
  return setting(build::kClientCaFile, "PALLUND_CA_FILE");
}

std::string updater_ca_file() {
  // The stand-in's CA, as the other HTTP clients of test builds take it.
  std::string ca_file = setting(build::kUpdaterCaFile, "PALLUND_CA_FILE");
  return setting(ca_file.c_str(), "PALLUND_UPDATER_CA_FILE");
}

}  // namespace pallund::config
