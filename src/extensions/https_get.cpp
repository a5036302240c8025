#include "extensions/https_get.hpp"

#include "net/http_client.hpp"

namespace pallund::extensions {

namespace {

// The updater waits no longer than this for a connection, or for a byte from a stalled server.
constexpr long kStallTimeoutSeconds = 60;

// Hands the body of a 2xx answer to the updater's sink; other answers end before their body.
class UpdaterSink final : public net::ResponseSink {
 public:
  explicit UpdaterSink(const BodySink& sink) : sink_(sink) {}

  bool on_head(const net::ResponseHead& head) override {
    status = head.status;
    if (!head.success()) return false;
    if (sink_.started) sink_.started(head.content_length);
    return true;
  }

  bool on_chunk(const char* data, std::size_t size) override {
    if (!sink_.chunk || sink_.chunk(std::string_view(data, size))) return true;
    chunk_refused = true;
    return false;
  }

  long status = 0;
  bool chunk_refused = false;

 private:
  const BodySink& sink_;
};

}  // namespace

Result<long> https_get(const HttpsRequest& request, const BodySink& sink) {
  net::HttpOptions options;
  options.https_only = true;
  options.accept = request.accept;
  options.extra_ca_file = request.ca_file;
  options.connect_timeout_seconds = kStallTimeoutSeconds;
  options.stall_timeout_seconds = kStallTimeoutSeconds;
  UpdaterSink adapter(sink);
  auto result = net::http_get(request.url, adapter, options);
  if (adapter.chunk_refused)
    return fail(sink.chunk_error ? sink.chunk_error() : "transfer stopped");
  if (!result && !result.error().stopped_by_sink) return fail(result.error().text);
  return adapter.status;
}

Result<HttpsText> https_get_text(const HttpsRequest& request, std::size_t limit) {
  HttpsText answer;
  BodySink sink;
  sink.chunk = [&](std::string_view chunk) {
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

}  // namespace pallund::extensions
