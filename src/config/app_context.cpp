#include "config/app_context.hpp"

#include <cstdlib>

#include "config/app_identity.hpp"
#include "config/build_settings.hpp"
#include "config/permissions.hpp"

namespace pallund::config {

namespace {

struct UpdaterBuildSettings {
  std::string endpoint = build::kUpdaterEndpoint;
  std::string pubkey = build::kUpdaterPubkey;
  std::string ca_file = build::kUpdaterCaFile;
};

// End-to-end runs point the updater at the stand-in server; release builds never look.
UpdaterBuildSettings updater_build_settings() {
  UpdaterBuildSettings settings;
  if constexpr (build::kAutomationBuild) {
    if (const char* value = std::getenv("PALLUND_UPDATER_ENDPOINT")) settings.endpoint = value;
    if (const char* value = std::getenv("PALLUND_UPDATER_PUBKEY")) settings.pubkey = value;
    // The stand-in's CA, as the other HTTP clients of test builds take it.
    if (const char* value = std::getenv("PALLUND_CA_FILE")) settings.ca_file = value;
    if (const char* value = std::getenv("PALLUND_UPDATER_CA_FILE")) settings.ca_file = value;
  }
  return settings;
}

}  // namespace

Result<AppContext> build_app_context(shell::AssetSet assets) {
  AppContext context;
  context.product_name = kProductName;
  context.identifier = kIdentifier;
  context.version = kVersion;
  context.window.title = kProductName;
  context.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                   "icons/icon.icns", "icons/winicon.ico"};

  const UpdaterBuildSettings updater = updater_build_settings();
  context.extension_settings["updater"] = {{"endpoints", Json::array({updater.endpoint})},
                                           {"pubkey", updater.pubkey}};
  context.extension_settings["deep-link"] = {{"desktop", {{"schemes", Json::array({"pallund"})}}}};
  context.updater_ca_file = updater.ca_file;
  context.assets = assets;

  auto version = parse_semver(kVersion);
  if (!version) return fail("application version: " + version.error());
  context.app = {kProductName, std::move(*version), "Pallund", kProductName};
  context.permissions = &permission_table();
  context.default_window_icon = default_window_icon();
  return context;
}

shell::AppContext to_shell_context(const AppContext& context) {
  shell::AppContext shell_context;
  shell_context.product_name = context.product_name;
  shell_context.identifier = context.identifier;
  shell_context.version = context.version;
  shell_context.window.label = context.window.label;
  shell_context.window.title = context.window.title;
  shell_context.window.page = context.window.page;
  shell_context.window.width = static_cast<int>(context.window.width);
  shell_context.window.height = static_cast<int>(context.window.height);
  shell_context.window.centered = context.window.centered;
  shell_context.window.resizable = context.window.resizable;
  shell_context.window.maximizable = context.window.maximizable;
  shell_context.window.minimizable = context.window.minimizable;
  shell_context.window.closable = context.window.closable;
  shell_context.assets = context.assets;
  shell_context.extension_settings = context.extension_settings;
  shell_context.permitted = operation_allowed;
  return shell_context;
}

}  // namespace pallund::config
