#pragma once
// GET over libcurl, streamed: the status and the exact body length are known before the first
// byte of the body. Redirects are followed (http and https only); HTTP/2 through ALPN.
//
// Proxies come from the environment as libcurl reads it: http_proxy (lower case only: libcurl
// ignores HTTP_PROXY for http:// on purpose, since CGI-style environments let a request header set
// it), HTTPS_PROXY/https_proxy, ALL_PROXY/all_proxy and NO_PROXY/no_proxy. Certificates: the
// system's store, plus an extra CA file when one is given; verification is always on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace pallund::net {

// The word that names our HTTP client in the display texts of transport failures.
inline constexpr const char* kTransportPrefix = "libcurl hiba: ";

// The HTTP client's text for a body that could not be decoded as the record we expected.
inline constexpr const char* kUndecodableBodyText = "error decoding response body";

struct ResponseHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;  // exact body length when the server stated it
  bool success() const { return status >= 200 && status <= 299; }
};

class ResponseSink {
 public:
  virtual ~ResponseSink() = default;
  // Called once for the final response; false ends the transfer without reading the body.
  virtual bool on_head(const ResponseHead& head) = 0;
  // Called per received piece of the body; false ends the transfer.
  virtual bool on_chunk(const char* data, std::size_t size) = 0;
};

struct HttpError {
  bool stopped_by_sink = false;     // the sink refused to go on; `text` is empty then
  std::string text;                 // the HTTP client's own message
  bool while_reading_body = false;  // the head had arrived: the body failed
};

struct HttpOptions {
  bool https_only = false;         // refuses http, on redirects too
  std::string accept;              // the Accept header; empty: libcurl's default
  std::string extra_ca_file;       // trusted besides the system's CAs; empty: none
  long stall_timeout_seconds = 0;  // fails a transfer that receives nothing this long; 0: never
};

// The game-client commands' settings: the file named by PALLUND_CA_FILE as the extra CA.
HttpOptions options_from_environment();

Result<void, HttpError> http_get(const std::string& url, ResponseSink& sink,
                                 const HttpOptions& options = options_from_environment());

struct WholeResponse {
  ResponseHead head;
  std::string body;  // empty when the body was not read
};

// Reads the whole body; with `body_of_failures` false a status outside 200-299 ends the transfer
// before the body.
Result<WholeResponse, HttpError> http_get_whole(const std::string& url, bool body_of_failures);

}  // namespace pallund::net
