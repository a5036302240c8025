#pragma once
// The self-updater's view of the HTTP client: GET over https only (redirects too), with the
// system's CA store plus an optional extra CA file. Verification is never relaxed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace pallund::extensions {

struct HttpsRequest {
  std::string url;
  std::string accept;   // the Accept header; empty: libcurl's default
  std::string ca_file;  // trusted besides the system's CAs; empty: none
};

// Receives the body of a 2xx answer; other answers are read and dropped.
struct BodySink {
  // Once, before the first chunk: the announced length, none when the server gives none.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // Each piece as it arrives; false stops the transfer with `chunk_error` as the failure.
  std::function<bool(std::string_view chunk)> chunk;
  std::function<std::string()> chunk_error;
};

// The final status of the exchange, or the transfer's failure text.
Result<long> https_get(const HttpsRequest& request, const BodySink& sink);

struct HttpsText {
  long status = 0;
  std::string body;  // empty unless the status is 2xx
};

// The whole body in memory; `limit` bytes at most.
Result<HttpsText> https_get_text(const HttpsRequest& request, std::size_t limit);

}  // namespace pallund::extensions
