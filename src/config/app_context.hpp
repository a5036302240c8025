#pragma once
// The compiled application context: identity, the window, icons, extension settings, the
// application record and the permission table. Built once at start-up from constant data.

#include <string>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "common/semver.hpp"
#include "config/permission_table.hpp"
#include "config/window_entry.hpp"
#include "config/window_icon.hpp"
#include "shell/app_context.hpp"
#include "shell/assets.hpp"

namespace pallund::config {

struct AppRecord {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
};

struct AppContext {
  std::string product_name;
  std::string identifier;
  std::string version;
  WindowEntry window;
  std::vector<std::string> icons;            // packaging inputs, in order
  Json extension_settings = Json::object();  // keyed by extension name
  std::string updater_ca_file;               // extra CA the updater trusts; empty: none
  shell::AssetSet assets;
  AppRecord app;
  const PermissionTable* permissions = nullptr;
  WindowIcon default_window_icon;
};

// Reads no file and no environment (test builds only: the updater settings may be overridden
// with PALLUND_UPDATER_ENDPOINT, PALLUND_UPDATER_PUBKEY and PALLUND_UPDATER_CA_FILE or
// PALLUND_CA_FILE).
Result<AppContext> build_app_context(shell::AssetSet assets = {});

// The part of the context the window and the bridge read.
shell::AppContext to_shell_context(const AppContext& context);

}  // namespace pallund::config
