/*
 * Decides whether a folder holds a client installation and whether the server's manifest names a
 * different version than the one recorded there. The update check fetches and parses the manifest,
 * reads the local version.json, and compares the two as trimmed text. Every failure is carried as
 * an UpdateError whose kind later picks the prefix of its display text. check_client_update turns
 * that error into plain text and logs it once.
 */
#include "client/update/install_state.hpp"

#include "client/install_layout.hpp"
#include "client/manifest.hpp"
#include "client/paths/safe_join.hpp"
#include "client/update/installed_version.hpp"
#include "client/version_file.hpp"
#include "common/text.hpp"
#include "files/folders.hpp"
#include "files/install_folder_check.hpp"
#include "launcher/log/error_log.hpp"
#include "net/http_client.hpp"
#include "net/http_status.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

// A relative folder is refused before any request goes out. The manifest is fetched before
// version.json is read, so a network failure is reported even when the local file is also broken.
Result<CheckUpdateResult, UpdateError> check(const TransferSettings& transfer,
                                             const std::string& manifest_url,
                                             const std::string& client_dir) {
  if (auto absolute = files::check_absolute_install_folder(client_dir); !absolute) {
    return fail(UpdateError{UpdateError::Kind::Refused, std::move(absolute).error()});
  }
  // A failing status keeps no body, and the body read is capped at kManifestBodyLimit.
  auto response = net::http_get_whole(manifest_url, http_options(transfer),
                                      {.body_of_failures = false, .limit = kManifestBodyLimit});
  if (!response) return fail(UpdateError{UpdateError::Kind::Transport, response.error().text});
  if (!response->head.success()) {
    return fail(UpdateError{UpdateError::Kind::Http,
                            "Manifest HTTP " + net::status_text(response->head.status)});
  }
  auto latest = parse_manifest_version(response->body);
  // A manifest that cannot be parsed is reported as a Transport failure with the undecodable-body
  // text, not as a Json one.
  if (!latest) return fail(UpdateError{UpdateError::Kind::Transport, net::kUndecodableBodyText});

  auto installed = read_installed_version(client_dir);
  if (!installed) return fail(std::move(installed).error());

  CheckUpdateResult result;
  // This is plain inequality, not an ordering: a lower manifest version also counts as an update.
  // A folder without version.json always needs one. For example, "1.2.0\n" against " 1.2.0" trims
  // to equal text, so has_update is false.
  result.has_update = !installed->has_value() || text::trim_unicode_whitespace(**installed) !=
                                                     text::trim_unicode_whitespace(*latest);
  result.installed_version = std::move(*installed);
  result.latest_version = std::move(*latest);
  return result;
}

}  // namespace

ClientInstalledResult is_client_installed(const shell::AppHandle&, const std::string& client_dir) {
  // A relative path would be looked up in the working folder; it names no installation.
  if (!files::check_absolute_install_folder(client_dir)) return {false};
  // The folder itself must answer first; then both version.json and the client executable must
  // answer to has_metadata.
  if (!files::has_metadata(platform::path_from_utf8(client_dir))) return {false};
  return {
      files::has_metadata(platform::path_from_utf8(join_path_text(client_dir, kVersionFileName))) &&
      files::has_metadata(platform::path_from_utf8(join_path_text(client_dir, kClientExecutable)))};
}

Result<CheckUpdateResult> check_client_update(const shell::AppHandle& app,
                                              const TransferSettings& transfer,
                                              const std::string& manifest_url,
                                              const std::string& client_dir) {
  // The Refused kind yields the detail alone, and the other kinds get their failure prefix before
  // it.
  auto result = check(transfer, manifest_url, client_dir);
  if (result) return std::move(result).value();
  std::string text = result.error().display_text();
  log::log_error(app, "check_client_update return error error=" + text);
  return fail(std::move(text));
}

}  // namespace pallund::client
