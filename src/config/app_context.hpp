#pragma once
// The compiled application context: identity, the window, extension settings and the default
// window icon. Built once at start-up from constant data.

#include <string>

#include "common/json.hpp"
#include "common/result.hpp"
#include "config/window_entry.hpp"
#include "config/window_icon.hpp"
#include "shell/assets.hpp"

namespace pallund::config {

struct AppContext {
  std::string product_name;
  std::string identifier;
  std::string version;
  WindowEntry window;
  Json extension_settings = Json::object();  // keyed by extension name
  shell::AssetSet assets;
  WindowIcon default_window_icon;
};

// Reads no file; only test builds read the environment (the updater settings and the CA files).
Result<AppContext> build_app_context(shell::AssetSet assets = {});

// True in test builds, whose updater settings and CA files the environment may override.
bool automation_build();

// The extra CA the self-updater trusts besides the system's; empty: none. Test builds may name
// one with PALLUND_UPDATER_CA_FILE (or PALLUND_CA_FILE), as they may the endpoint and key.
std::string updater_ca_file();

// The extra CA the game-client downloads trust besides the system's; empty: none. Test builds may
// name one with PALLUND_CA_FILE; release builds take only the build setting.
std::string client_ca_file();

}  // namespace pallund::config
