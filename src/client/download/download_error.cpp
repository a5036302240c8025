/*
 * Builds the text shown for each download failure. Most kinds put their per-kind failure prefix
 * before the detail. Io uses its IoFailure text instead of the detail. Sha256Mismatch names both
 * digests, and Refused shows the detail unchanged.
 */
#include "client/download/download_error.hpp"

#include "client/failure_prefix.hpp"

namespace pallund::client {

std::string DownloadError::display_text() const {
  switch (kind) {
    case Kind::Http:
      return failure_prefix::kHttp + detail;
    case Kind::Io:
      return failure_prefix::kIo + io.text;
    case Kind::Zip:
      return failure_prefix::kZip + detail;
    case Kind::Transport:
      return failure_prefix::kTransport + detail;
    case Kind::ManifestParse:
      return failure_prefix::kManifestParse + detail;
    case Kind::Json:
      return failure_prefix::kJson + detail;
    case Kind::Sha256Mismatch:
      return "SHA256 mismatch (expected: " + detail + ", got: " + got + ")";
    case Kind::Refused:
      return detail;
  }
  // Reached only for a Kind value outside the listed enumerators.
  return detail;
}

std::string DownloadError::message() const {
  if (kind == Kind::Io && io.permission_denied()) return "ACCESS_DENIED";
  return display_text();
}

}  // namespace pallund::client
