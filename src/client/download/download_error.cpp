#include "client/download/download_error.hpp"

#include "net/http_client.hpp"

namespace pallund::client {

std::string DownloadError::display_text() const {
  switch (kind) {
    case Kind::Http:
      return "HTTP hiba: " + detail;
    case Kind::Io:
      return "IO hiba: " + io.text;
    case Kind::Zip:
      return "ZIP hiba: " + detail;
    case Kind::Transport:
      return net::kTransportPrefix + detail;
    case Kind::ManifestParse:
      return "Manifest parse hiba: " + detail;
    case Kind::Json:
      return "JSON hiba: " + detail;
    case Kind::Sha256Mismatch:
      return "SHA256 mismatch (expected: " + detail + ", got: " + got + ")";
    case Kind::Refused:
      return detail;
  }
  return detail;
}

std::string DownloadError::message() const {
  if (kind == Kind::Io && io.permission_denied()) return "ACCESS_DENIED";
  return display_text();
}

}  // namespace pallund::client
