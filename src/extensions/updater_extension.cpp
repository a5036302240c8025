/*
 * Runs the updater's check and download_and_install operations as background tasks, sharing one
 * Core through shared_ptr. check asks each endpoint in turn for a manifest. A newer offer is
 * stored in pending under a fresh resource id, and that id is returned to the caller.
 * download_and_install later looks the id up, marks a download as running, downloads and verifies
 * the package, starts the installer, and asks the application to exit. The mutex guards pending,
 * next_rid and installing. The lock is not held during network or file work.
 */
#include "extensions/updater_extension.hpp"

#include <cstdint>
#include <map>
#include <mutex>

#include "common/text.hpp"
#include "extensions/https_get.hpp"
#include "extensions/package_install.hpp"
#include "extensions/update_manifest.hpp"
#include "net/http_status.hpp"
#include "shell/arguments.hpp"
#include "shell/task_runtime.hpp"

namespace pallund::extensions {

namespace {
// A cap of 1 << 20, which is 1,048,576, passed to https_get_text for the manifest body.
constexpr std::size_t kManifestLimit = 1 << 20;

bool is_https(std::string_view url) {
  return text::ascii_lower(url.substr(0, 8)) == "https://";
}
}  // namespace

struct UpdaterExtension::Core {
  UpdaterSettings settings;
  std::mutex mutex;
  // Entries are never erased, so a failed download can be retried with the same rid.
  std::map<std::uint64_t, UpdateOffer> pending;  // by resource id, kept for retries
  std::uint64_t next_rid = 1;
  bool installing = false;  // one download at a time; a started installer ends the program

  Result<Json> check();
  Result<Json> check_endpoint(const std::string& endpoint, const SemVer& current);
  Status download_and_install(const shell::AppHandle& app, std::uint64_t rid,
                              const std::string& channel);
};

// Only endpoints and pubkey are read here. Every endpoint must be a string, and an empty list is
// accepted at this point.
Result<UpdaterSettings> updater_settings_from_json(const Json& settings) {
  UpdaterSettings parsed;
  auto endpoints = settings.find("endpoints");
  if (endpoints == settings.end() || !endpoints->is_array()) {
    return fail("updater settings: endpoints must be a list");
  }
  for (const auto& endpoint : *endpoints) {
    if (!endpoint.is_string()) return fail("updater settings: an endpoint is not a string");
    parsed.endpoints.push_back(endpoint.get<std::string>());
  }
  auto pubkey = settings.find("pubkey");
  if (pubkey == settings.end() || !pubkey->is_string()) {
    return fail("updater settings: pubkey must be a string");
  }
  parsed.pubkey = pubkey->get<std::string>();
  return parsed;
}

// Endpoints are tried in order, and the first one that answers without error wins, including an
// answer of "no update" (null). If every endpoint fails, only the last endpoint's error is
// returned.
Result<Json> UpdaterExtension::Core::check() {
  auto current = parse_semver(settings.current_version);
  if (!current) return fail("running version: " + current.error());
  if (settings.endpoints.empty()) return fail("update check failed: no update endpoint is set");
  std::string failure;
  for (const auto& endpoint : settings.endpoints) {
    auto answer = check_endpoint(endpoint, *current);
    if (answer) return answer;
    failure = answer.error();
  }
  return fail(failure);
}

Result<Json> UpdaterExtension::Core::check_endpoint(const std::string& endpoint,
                                                    const SemVer& current) {
  if (!is_https(endpoint)) {
    return fail("update check refused: the endpoint is not an https address: " + endpoint);
  }
  auto answer = https_get_text({endpoint, "application/json", settings.ca_file}, kManifestLimit);
  if (!answer) return fail("update check failed: " + answer.error());
  // Status 204 means no update and yields null, the same as a manifest that is not newer.
  if (answer->status == 204) return Json(nullptr);
  if (answer->status < 200 || answer->status > 299) {
    return fail("update check failed: HTTP status " + net::status_text(answer->status));
  }
  auto offer = read_update_manifest(answer->body, current, settings.target);
  if (!offer) return fail("update check failed: " + offer.error());
  if (!*offer) return Json(nullptr);

  std::lock_guard lock(mutex);
  // Ids start at 1 and increase with each newer offer found, even when it is the same version
  // found again.
  const std::uint64_t rid = next_rid++;
  Json reply = {{"rid", rid},
                {"currentVersion", settings.current_version},
                {"version", (*offer)->version},
                {"date", (*offer)->date},
                {"body", (*offer)->body},
                {"rawJson", (*offer)->raw}};
  // The offer is moved in after the reply has copied the fields it needs.
  pending.emplace(rid, std::move(**offer));
  return reply;
}

Status UpdaterExtension::Core::download_and_install(const shell::AppHandle& app, std::uint64_t rid,
                                                    const std::string& channel) {
  UpdateOffer offer;
  {
    std::lock_guard lock(mutex);
    auto it = pending.find(rid);
    if (it == pending.end()) return fail("no pending update with rid " + std::to_string(rid));
    // Checked after the lookup, so an unknown rid is reported even while a download is running.
    if (installing) return fail("an update is already being downloaded");
    installing = true;
    offer = it->second;
  }
  PackageRequest request{offer.url, offer.signature, settings.pubkey, settings.ca_file};
  // Progress is emitted on the caller's channel, and the result of emit is discarded.
  auto progress = [&](const Json& message) { (void)app.emit(channel, message); };
  Status done = [&]() -> Status {
    auto installer = download_verified_package(request, progress);
    if (!installer) return fail(installer.error());
    return start_installer(*installer);
  }();
  // installing is cleared on success and on failure alike, so a failed download does not block a
  // retry.
  std::lock_guard lock(mutex);
  installing = false;
  if (!done) return done;
  // The application is asked to exit only after the installer has been started.
  app.request_exit(0);
  return {};
}

UpdaterExtension::UpdaterExtension(UpdaterSettings settings) : core_(std::make_shared<Core>()) {
  core_->settings = std::move(settings);
}

bool UpdaterExtension::handle(shell::ExtensionCall& call) {
  if (call.operation == "check") {
    // The task captures the shared Core and a copy of the reply, so it can finish even if the
    // extension is gone.
    shell::spawn_task([core = core_, reply = call.reply] {
      auto answer = core->check();
      answer ? reply.resolve(*answer) : reply.reject(answer.error());
    });
    return true;
  }
  if (call.operation == "download_and_install") {
    shell::Arguments args("plugin:updater|download_and_install", call.args);
    // rid is read as a u32 and widened to the uint64 key used by pending.
    auto rid = args.u32("rid");
    auto channel = args.text("channel");
    if (!rid || !channel) {
      // The rid error is reported before the channel error when both are wrong.
      call.reply.reject(!rid ? rid.error() : channel.error());
      return true;
    }
    shell::spawn_task([core = core_, app = call.app, reply = call.reply, rid = *rid,
                       channel = std::move(*channel)] {
      auto done = core->download_and_install(*app, rid, channel);
      done ? reply.resolve(nullptr) : reply.reject(done.error());
    });
    return true;
  }
  // These operations are answered with a rejection that points to download_and_install, not left
  // unhandled.
  if (call.operation == "download" || call.operation == "install") {
    call.reply.reject("plugin:updater|" + call.operation +
                      " is not supported: use plugin:updater|download_and_install");
    return true;
  }
  // Returning false lets other extensions handle any other operation name.
  return false;
}

}  // namespace pallund::extensions
