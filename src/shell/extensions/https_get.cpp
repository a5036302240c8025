/*
 * Fetches an HTTPS address with libcurl and streams the body to a caller's BodySink. https_get
 * configures one easy handle; write_body forwards each chunk only while the response status is
 * 2xx, and the Transfer record passed as write data ties the callback to the handle and sink and
 * tells https_get whether the sink stopped the transfer. https_get_text collects the body into a
 * string up to a byte limit.
 */
#include "shell/extensions/https_get.hpp"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace pallund::shell::extensions {

namespace {

// started makes the sink's started call happen at most once; stopped tells a sink refusal apart
// from libcurl's own failures.
struct Transfer {
  CURL* curl = nullptr;
  const BodySink* sink = nullptr;
  bool started = false;
  bool stopped = false;
};

bool is_success(long status) {
  return status >= 200 && status <= 299;
}

void start_body(Transfer& transfer) {
  if (transfer.started) return;
  transfer.started = true;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // The length is -1 when the server sent no Content-Length, which reaches the sink as an empty
  // optional.
  if (transfer.sink->started) {
    transfer.sink->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
}

size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
  // Bodies of non-2xx responses, such as redirect pages or error pages, are read and dropped
  // without reaching the sink; the caller still gets the status.
  if (!is_success(status)) return bytes;
  start_body(transfer);
  if (transfer.sink->chunk && !transfer.sink->chunk(std::string_view(data, bytes))) {
    transfer.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

// Adds the extra CA to the store libcurl already filled with the system's certificates.
CURLcode add_extra_ca(CURL*, void* ssl_ctx, void* user) {
  const auto* ca_file = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  return X509_STORE_load_file(store, ca_file->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

}  // namespace

Result<long> https_get(const HttpsRequest& request, const BodySink& sink) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fail("HTTP client could not be created");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (!request.accept.empty()) {
    headers.reset(curl_slist_append(nullptr, ("Accept: " + request.accept).c_str()));
  }
  Transfer transfer{curl.get(), &sink};
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // The first request and every redirect are limited to https, so a redirect to plain http fails.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled server fails the transfer instead of holding the page forever.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  if (!request.ca_file.empty()) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, add_extra_ca);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &request.ca_file);
  }

  const CURLcode code = curl_easy_perform(h);
  // Checked before the curl code because a sink refusal surfaces as a write error, and the sink's
  // own text explains it better.
  if (transfer.stopped) return fail(sink.chunk_error ? sink.chunk_error() : "transfer stopped");
  if (code != CURLE_OK) {
    std::string text = curl_easy_strerror(code);
    if (error_buffer[0] != '\0') text += ": " + std::string(error_buffer);
    return fail(text);
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (is_success(status)) start_body(transfer);  // an empty body still starts
  return status;
}

Result<HttpsText> https_get_text(const HttpsRequest& request, std::size_t limit) {
  HttpsText answer;
  BodySink sink;
  sink.chunk = [&](std::string_view chunk) {
    // The check comes before appending, so a body exactly at the limit is kept and one byte more
    // fails the whole request.
    if (answer.body.size() + chunk.size() > limit) return false;
    answer.body.append(chunk);
    return true;
  };
  sink.chunk_error = [limit] { return "answer larger than " + std::to_string(limit) + " bytes"; };
  auto status = https_get(request, sink);
  if (!status) return fail(status.error());
  answer.status = *status;
  return answer;
}

}  // namespace pallund::shell::extensions
