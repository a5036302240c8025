/*
 * Installs the game client into a folder in a fixed order: the folder is checked to be absolute
 * and locked, the manifest is fetched, the archive is downloaded while being hashed, the digests
 * are compared, the folders are prepared, the archive is extracted, and the version file is
 * written. Installation holds references to the caller's app handle, folder and event name. Each
 * step returns a DownloadError on failure. download_client turns that error into one message,
 * which is both emitted as an error event and logged. Progress reaches the page as status,
 * download and extract events, with a done event last.
 */
#include "client/download/download_client.hpp"

#include "client/download/archive_fetch.hpp"
#include "client/download/download_error.hpp"
#include "client/download/download_events.hpp"
#include "client/download/extract_archive.hpp"
#include "client/hash/sha256.hpp"
#include "client/install_layout.hpp"
#include "client/manifest.hpp"
#include "client/paths/safe_join.hpp"
#include "client/version_file.hpp"
#include "common/text.hpp"
#include "files/ensure_dir.hpp"
#include "files/install_folder_check.hpp"
#include "launcher/folders/install_lock.hpp"
#include "launcher/log/error_log.hpp"
#include "net/http_client.hpp"
#include "net/http_status.hpp"
#include "platform/app_dirs.hpp"
#include "platform/path_encoding.hpp"
#include "platform/path_text.hpp"

namespace pallund::client {
namespace {

DownloadError io_of(const std::error_code& code) {
  return DownloadError::io_error(IoFailure::from(code));
}

// Reads at most kManifestBodyLimit bytes and skips the bodies of failed responses. A non-success
// status becomes Http with "Manifest HTTP " and the status text. A body that parse_manifest
// rejects becomes ManifestParse with the shared undecodable-body text, not the parser's own text.
Result<LatestManifest, DownloadError> fetch_manifest(const std::string& url,
                                                     const net::HttpOptions& options) {
  auto response =
      net::http_get_whole(url, options, {.body_of_failures = false, .limit = kManifestBodyLimit});
  if (!response) {
    const auto& error = response.error();
    // A body that fails to arrive counts as an unreadable manifest.
    if (error.while_reading_body) return fail(DownloadError::manifest_parse(error.text));
    return fail(DownloadError::transport(error.text));
  }
  if (!response->head.success()) {
    return fail(DownloadError::http("Manifest HTTP " + net::status_text(response->head.status)));
  }
  auto manifest = parse_manifest(response->body);
  if (!manifest) return fail(DownloadError::manifest_parse(net::kUndecodableBodyText));
  return std::move(manifest).value();
}

// The install folder, then the shared folder and its subfolder under PROGRAMDATA.
Result<void, DownloadError> prepare_folders(const std::string& target_dir) {
  // The install folder is made before PROGRAMDATA is looked up, so a missing or relative
  // PROGRAMDATA fails with the install folder already in place.
  if (auto made = files::ensure_dir(target_dir); !made) return fail(io_of(made.error()));
  const auto program_data = platform::program_data_dir();
  // An empty value names no folder, as on Windows; a relative one would put the shared folders
  // in whatever the working folder is.
  if (!program_data || program_data->empty()) {
    return fail(DownloadError::io_error(
        {std::make_error_code(std::errc::no_such_file_or_directory), "PROGRAMDATA not found"}));
  }
  if (!platform::is_absolute_path_text(*program_data)) {
    return fail(DownloadError::io_error({std::make_error_code(std::errc::invalid_argument),
                                         "PROGRAMDATA is not an absolute path"}));
  }
  const std::string shared = join_path_text(*program_data, kSharedFolder);
  if (auto made = files::ensure_dir(shared); !made) return fail(io_of(made.error()));
  if (auto made = files::ensure_dir(join_path_text(shared, kSharedSubfolder)); !made) {
    return fail(io_of(made.error()));
  }
  return {};
}

// Stores references, not copies, of the app handle, folder and event name, so it is usable only
// inside the download_client call that builds it. The HTTP options are derived once and used by
// both the manifest and archive requests.
class Installation {
 public:
  Installation(const shell::AppHandle& app, const TransferSettings& transfer,
               const std::string& target_dir, const std::string& event_name)
      : app_(app),
        http_(http_options(transfer)),
        target_dir_(target_dir),
        event_name_(event_name) {}

  void emit(const Json& event) const { emit_download_event(app_, event_name_, event); }
  void log(const std::string& message) const { log::log_error(app_, message); }

  // Returns the installed version. The folder is locked before any request is made. The digest is
  // checked before any folder is prepared. The version file is written only after extraction
  // succeeds, so a failed extraction never rewrites it.
  Result<std::string, DownloadError> run(const std::string& manifest_url) {
    if (auto absolute = files::check_absolute_install_folder(target_dir_); !absolute) {
      return fail(DownloadError::refused(std::move(absolute).error()));
    }
    // Held to the end of the call: nothing else works on this folder meanwhile.
    auto locks = folders::lock_install_folders(app_, {platform::path_from_utf8(target_dir_)});
    if (!locks) return fail(DownloadError::refused(std::move(locks).error()));
    emit(download_event::status("latest.json letöltése..."));
    auto manifest = fetch_manifest(manifest_url, http_);
    if (!manifest) return fail(std::move(manifest).error());
    emit(download_event::status("Telepítés indítása (v" + manifest->version + ")"));

    const EventSink sink = [this](const Json& event) { emit(event); };
    auto archive = fetch_archive(manifest->url, http_, sink);
    if (!archive) {
      // Only Http errors are logged here. Their detail starts with kZipHttpPrefix, as
      // fetch_archive builds it, so cutting the prefix leaves just the status text.
      if (archive.error().kind == DownloadError::Kind::Http) {
        log("download_client zip http error status=" +
            archive.error().detail.substr(kZipHttpPrefix.size()));
      }
      return fail(std::move(archive).error());
    }
    // The temporary file goes away with `archive`, on every path out of here.
    const std::string expected = normalize_hash(manifest->sha256);
    // Both digests pass through normalize_hash before comparing, but the log and the error carry
    // the computed digest exactly as fetch_archive returned it.
    if (normalize_hash(archive->sha256) != expected) {
      log("download_client sha256 mismatch expected=" + expected + " got=" + archive->sha256);
      return fail(DownloadError::sha256_mismatch(expected, archive->sha256));
    }
    emit(download_event::status("Kicsomagolás..."));
    if (auto ready = prepare_folders(target_dir_); !ready) return fail(std::move(ready).error());

    // Extraction gets a fresh read-only handle from the start of the file. open_more captures
    // archive by reference, so any further readers it opens depend on archive staying alive for
    // the rest of run.
    auto reader = archive->file->open_reader();
    if (!reader) return fail(io_of(reader.error()));
    const LogSink log_sink = [this](const std::string& message) { log(message); };
    const ReaderOpener open_more = [&archive] { return archive->file->open_reader(); };
    if (auto extracted =
            extract_archive(std::move(*reader), open_more, target_dir_, sink, log_sink);
        !extracted) {
      return fail(std::move(extracted).error());
    }
    if (auto written = write_version_file(target_dir_, manifest->version); !written) {
      const auto& error = written.error();
      // A version file that could not be serialised is reported as Json; any other failure is
      // reported as Io.
      return fail(error.serialise ? DownloadError::json(error.json_text)
                                  : DownloadError::io_error(error.io));
    }
    emit(download_event::done(manifest->version));
    return manifest->version;
  }

 private:
  const shell::AppHandle& app_;
  const net::HttpOptions http_;
  const std::string& target_dir_;
  const std::string& event_name_;
};

}  // namespace

Result<std::string> download_client(const shell::AppHandle& app, const TransferSettings& transfer,
                                    const std::string& manifest_url, const std::string& target_dir,
                                    const std::string& event_name) {
  Installation installation(app, transfer, target_dir, event_name);
  auto version = installation.run(manifest_url);
  if (version) return std::move(version).value();
  // Every failure reaches the page and the log as the same text, so a permission-denied Io failure
  // appears as "ACCESS_DENIED" in both.
  const std::string message = version.error().message();
  installation.emit(download_event::error(message));
  installation.log("download_client return error error=" + message);
  return fail(message);
}

}  // namespace pallund::client
