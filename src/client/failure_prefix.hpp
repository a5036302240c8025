#pragma once
// The words that begin the error text of a long command and name the kind of failure; the cause's
// own text follows them. The download, the verification and the update check share this table.

#include "net/http_client.hpp"

namespace pallund::client::failure_prefix {

inline constexpr const char* kIo = "IO hiba: ";
inline constexpr const char* kHttp = "HTTP hiba: ";
inline constexpr const char* kJson = "JSON hiba: ";
inline constexpr const char* kZip = "ZIP hiba: ";
inline constexpr const char* kManifestParse = "Manifest parse hiba: ";
inline constexpr const char* kLaunch = "Indítás hiba: ";
// Names the HTTP client in use.
inline constexpr const char* kTransport = net::kTransportPrefix;

}  // namespace pallund::client::failure_prefix
