#include "net/http_client.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/text.hpp"
#include "net/proxy_choice.hpp"
#include "platform/system_proxy.hpp"

namespace pallund::net {
namespace {

constexpr long kMaxRedirects = 10;
// Fewer, larger pieces from each read of the socket: libcurl's own limit is 10 MiB.
constexpr long kBufferSize = 512L * 1024;

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  explicit Transfer(ResponseSink& target) : sink(target) {}
  ResponseSink& sink;
  ResponseHead head;
  bool head_delivered = false;
  bool stopped = false;
  bool chunked = false;
  bool has_location = false;
};

std::string_view trim_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.remove_suffix(1);
  }
  return line;
}

// The value of "Name: value" when the line holds the header `lower_name`.
std::optional<std::string_view> header_value(std::string_view line, std::string_view lower_name) {
  if (line.size() <= lower_name.size() || line[lower_name.size()] != ':') return std::nullopt;
  if (text::ascii_lower(line.substr(0, lower_name.size())) != lower_name) return std::nullopt;
  std::string_view value = line.substr(lower_name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

std::optional<std::uint64_t> parse_length(std::string_view value) {
  if (value.empty() || value.size() > 19) return std::nullopt;
  std::uint64_t length = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return length;
}

// Headers of every response pass here (interim ones and redirects too); the head is delivered at
// the blank line of the response that libcurl will not follow.
size_t on_header(char* buffer, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string_view line = trim_line(std::string_view(buffer, length));
  if (line.starts_with("HTTP/")) {
    size_t space = line.find(' ');
    transfer.head = ResponseHead{};
    transfer.head.status = space == std::string_view::npos ? 0 : std::atol(line.data() + space + 1);
    transfer.chunked = transfer.has_location = false;
  } else if (!line.empty()) {
    if (auto value = header_value(line, "content-length")) {
      transfer.head.content_length = parse_length(*value);
    } else if (header_value(line, "transfer-encoding")) {
      transfer.chunked = true;
    } else if (header_value(line, "location")) {
      transfer.has_location = true;
    }
  } else {
    const long status = transfer.head.status;
    const bool interim = status >= 100 && status < 200;
    const bool redirect = status >= 300 && status < 400 && transfer.has_location;
    if (interim || redirect || transfer.head_delivered) return length;
    if (transfer.chunked) transfer.head.content_length.reset();
    transfer.head_delivered = true;
    if (!transfer.sink.on_head(transfer.head)) {
      transfer.stopped = true;
      return 0;
    }
  }
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (!transfer.sink.on_chunk(data, length)) {
    transfer.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return length;
}

// Adds the extra CA to the store libcurl already filled with the system's certificates.
CURLcode add_extra_ca(CURL*, void* ssl_ctx, void* user) {
  const auto* ca_file = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  return X509_STORE_load_file(store, ca_file->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

bool starts_over_https(std::string_view url) {
  while (!url.empty() && (url.front() == ' ' || url.front() == '\t')) url.remove_prefix(1);
  return text::ascii_lower(url.substr(0, 8)) == "https://";
}

// An address that does not parse as an absolute one, its scheme named, is refused before any
// connection: libcurl would otherwise guess a scheme for it and fetch it over plain http. Schemes
// other than http and https parse here and are refused by the transfer's own protocol list.
std::optional<std::string> refused_address(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed) return std::string("failed to create the HTTP client");
  const CURLUcode code =
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (code == CURLUE_OK) return std::nullopt;
  return std::string("URL rejected: ") + curl_url_strerror(code);
}

void configure(CURL* curl, const std::string& url, const HttpOptions& options, Transfer& transfer,
               char* error_buffer) {
  const char* protocols = options.https_only ? "https" : "http,https";
  // Once on https, a redirect to http would hand the rest of the exchange to anyone on the path.
  const char* redirect_protocols =
      options.https_only || starts_over_https(url) ? "https" : protocols;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirect_protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // On Windows OpenSSL knows no certificates of its own: the system's store is added to it. Other
  // systems' libcurl ignores the bit and keeps its CA bundle.
  curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  if (!options.extra_ca_file.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_extra_ca);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &options.extra_ca_file);
  }
  // Without a proxy variable, the one the user set in the system's settings; it holds for the
  // whole transfer, redirects included, as chosen for the address it starts with.
  if (!proxy_from_environment()) {
    if (const auto system = platform::system_proxy()) {
      curl_easy_setopt(curl, CURLOPT_PROXY, proxy_for(*system, url).c_str());
    }
  }
  if (options.connect_timeout_seconds > 0) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
  }
  if (options.stall_timeout_seconds > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stall_timeout_seconds);
  }
}

class WholeBodySink final : public ResponseSink {
 public:
  explicit WholeBodySink(const WholeBodyRules& rules) : rules_(rules) {}
  bool on_head(const ResponseHead& head) override {
    response.head = head;
    if (!rules_.body_of_failures && !head.success()) return false;
    too_large = head.content_length && *head.content_length > rules_.limit;
    // Room for the announced body at once rather than in doublings, each a copy.
    if (!too_large && head.content_length) response.body.reserve(*head.content_length);
    return !too_large;
  }
  bool on_chunk(const char* data, std::size_t size) override {
    too_large = size > rules_.limit - response.body.size();
    if (too_large) return false;
    response.body.append(data, size);
    return true;
  }
  WholeResponse response;
  bool too_large = false;

 private:
  const WholeBodyRules& rules_;
};

}  // namespace

Result<void, HttpError> http_get(const std::string& url, ResponseSink& sink,
                                 const HttpOptions& options) {
  global_init_once();
  if (auto refused = refused_address(url))
    return fail(HttpError{false, std::move(*refused), false});
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return fail(HttpError{false, "failed to create the HTTP client", false});
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (!options.accept.empty()) {
    headers.reset(curl_slist_append(nullptr, ("Accept: " + options.accept).c_str()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  }
  Transfer transfer(sink);
  char error_buffer[CURL_ERROR_SIZE] = {};
  configure(curl, url, options, transfer, error_buffer);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (transfer.stopped) return fail(HttpError{true, {}, transfer.head_delivered});
  if (code != CURLE_OK) {
    std::string text =
        text::one_line(error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code));
    return fail(HttpError{false, std::move(text), transfer.head_delivered});
  }
  return {};
}

Result<WholeResponse, HttpError> http_get_whole(const std::string& url, const HttpOptions& options,
                                                const WholeBodyRules& rules) {
  WholeBodySink sink(rules);
  auto result = http_get(url, sink, options);
  if (sink.too_large) {
    return fail(HttpError{
        false, "response body larger than " + std::to_string(rules.limit) + " bytes", true});
  }
  if (!result && !result.error().stopped_by_sink) return fail(std::move(result).error());
  return std::move(sink.response);
}

}  // namespace pallund::net
