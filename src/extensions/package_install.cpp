/*
 * Downloads an update package into a named temporary file, checks its minisign signature, and
 * starts it as the installer. PackageFile owns the file's path and deletes the file when it goes
 * out of scope, unless release() hands the path on. download_verified_package releases the path to
 * its caller only after the download, the close and the signature check all succeed.
 * start_installer takes ownership again, so a package that cannot be started is removed. Packages
 * that were handed on are left to remove_stale_update_packages, which matches them by their shared
 * name prefix.
 */
#include "extensions/package_install.hpp"

#include <chrono>

#include "common/text.hpp"
#include "extensions/https_get.hpp"
#include "extensions/minisign.hpp"
#include "net/http_status.hpp"
#include "platform/os_error.hpp"
#include "platform/process_start.hpp"
#include "platform/temp_files.hpp"

namespace pallund::extensions {

namespace fs = std::filesystem;

namespace {

// The package must be a named file, since it is executed; a download that was killed leaves one.
constexpr std::string_view kPackagePrefix = "pallund-update-";
// Older than any running download (each write renews the time) or installer start.
constexpr std::chrono::hours kStaleAfter{1};

// Removes the temporary package unless it was handed on.
class PackageFile {
 public:
  // Takes ownership of the path; an empty path means nothing is owned.
  explicit PackageFile(fs::path path) : path_(std::move(path)) {}
  // Errors are ignored, so a file that cannot be removed does not stop the unwinding of a failed
  // step.
  ~PackageFile() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;
  const fs::path& path() const { return path_; }
  // Empties the held path so the destructor does nothing, and returns the old path.
  fs::path release() { return std::exchange(path_, {}); }

 private:
  fs::path path_;
};

// Streams the body into the open file and sends Started, one Progress per written chunk, then
// Finished, which comes only after an HTTP status in the range 200 to 299.
Status download_into(const PackageRequest& request, platform::OpenFile& file,
                     const ProgressSink& progress) {
  std::string write_error;
  BodySink sink;
  // A length the server did not announce is sent as JSON null, not as 0.
  sink.started = [&](std::optional<std::uint64_t> length) {
    progress({{"event", "Started"},
              {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
  };
  sink.chunk = [&](std::string_view chunk) {
    // If a write fails, the chunk callback returns false and keeps the error text that chunk_error
    // later returns.
    if (auto written = file.write_all(chunk.data(), chunk.size()); !written) {
      write_error = platform::io_error_text(written.error());
      return false;
    }
    progress({{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    return true;
  };
  sink.chunk_error = [&] { return write_error; };
  auto status = https_get({request.url, "", request.ca_file}, sink);
  if (!status) return fail("update download failed: " + status.error());
  // Any status outside the range 200 to 299 fails, for example 304 or 404, even though a body may
  // have been written.
  if (*status < 200 || *status > 299) {
    return fail("update download failed: HTTP status " + net::status_text(*status));
  }
  progress({{"event", "Finished"}});
  return {};
}

}  // namespace

Result<fs::path> download_verified_package(const PackageRequest& request,
                                           const ProgressSink& progress) {
  if (text::ascii_lower(std::string_view(request.url).substr(0, 8)) != "https://") {
    return fail("update download refused: the package is not at an https address: " + request.url);
  }
  auto key = parse_minisign_key(request.pubkey);
  if (!key) return fail("updater public key: " + key.error());
  auto temp = platform::create_named_temp_file(kPackagePrefix);
  if (!temp) return fail("update download failed: " + platform::io_error_text(temp.error()));
  PackageFile package(temp->path);
  // On every early return from here on, the package's destructor deletes the partly written file.
  if (auto done = download_into(request, temp->file, progress); !done) return fail(done.error());
  // The file is closed before verification, so the check reads the complete contents by path.
  if (auto closed = temp->file.close(); !closed) {
    return fail("update download failed: " + platform::io_error_text(closed.error()));
  }
  if (auto verified = verify_minisign_file(*key, request.signature, package.path()); !verified) {
    return fail("update not installed: " + verified.error());
  }
  // From here on the caller owns the file, and no destructor deletes it.
  return package.release();
}

std::size_t remove_stale_update_packages() {
  return platform::remove_stale_temp_files(kPackagePrefix, kStaleAfter);
}

// The package is wrapped again so that a failed start deletes it.
Status start_installer(const fs::path& package) {
  PackageFile file(package);
  if (auto started = platform::start_installer(package); !started) {
    return fail("installer could not be started: " + started.error());
  }
  // After a successful start the file stays in place, and a later remove_stale_update_packages
  // sweeps it up.
  file.release();  // the installer runs from it now
  return {};
}

}  // namespace pallund::extensions
