#pragma once
// GET over libcurl, streamed: the status and the exact body length are known before the first
// byte of the body. Redirects are followed (http and https only; a transfer that starts over
// https never continues over http); HTTP/2 through ALPN.
//
// Proxies come from the environment as libcurl reads it: http_proxy (lower case only: libcurl
// ignores HTTP_PROXY for http:// on purpose, since CGI-style environments let a request header set
// it), HTTPS_PROXY/https_proxy, ALL_PROXY/all_proxy and NO_PROXY/no_proxy. Where none of them
// names a proxy, the one of the system's settings applies (platform/system_proxy.hpp; Windows
// only). Certificates: the system's store, plus an extra CA file when one is given; verification
// is always on.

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
  bool https_only = false;           // refuses http, on redirects too
  std::string accept;                // the Accept header; empty: libcurl's default
  std::string extra_ca_file;         // trusted besides the system's CAs; empty: none
  long connect_timeout_seconds = 0;  // name lookup, TCP and TLS together; 0: libcurl's own
  long stall_timeout_seconds = 0;    // fails a transfer below 1 byte/s for this long; 0: never
};

Result<void, HttpError> http_get(const std::string& url, ResponseSink& sink,
                                 const HttpOptions& options);

struct WholeResponse {
  ResponseHead head;
  std::string body;  // empty when the body was not read
};

struct WholeBodyRules {
  bool body_of_failures = false;  // false: a status outside 200-299 ends before the body
  std::size_t limit = 0;          // a longer body (announced or received) fails the transfer
};

// Reads the whole body into memory, `rules.limit` bytes at most; a longer one fails as a body
// that could not be read.
Result<WholeResponse, HttpError> http_get_whole(const std::string& url, const HttpOptions& options,
                                                const WholeBodyRules& rules);

}  // namespace pallund::net
