#pragma once
// The self-updater: asks the update endpoint for a newer launcher, downloads the package with
// progress messages, checks its minisign signature and starts the installer, then exits.

#include <memory>
#include <string>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "common/semver.hpp"
#include "shell/extension.hpp"

namespace pallund::extensions {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // https only
  std::string pubkey;                  // base64 of a minisign public-key file
  std::string ca_file;                 // trusted besides the system's CAs; empty: none
  std::string target;                  // the entry of "platforms" this system installs
  std::string current_version;
};

// Reads {"endpoints": [...], "pubkey": "..."} as the configuration gives it.
Result<UpdaterSettings> updater_settings_from_json(const Json& settings);

class UpdaterExtension final : public shell::Extension {
 public:
  explicit UpdaterExtension(UpdaterSettings settings);
  std::string_view name() const override { return "updater"; }
  bool handle(shell::ExtensionCall& call) override;

 private:
  struct Core;
  std::shared_ptr<Core> core_;  // shared with running tasks, which may outlive the extension
};

}  // namespace pallund::extensions
