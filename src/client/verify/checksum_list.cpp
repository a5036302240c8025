/*
 * Parses the checksum list body into a ChecksumMap and fetches it over HTTP. Each failing stage,
 * whether transport, status or JSON, becomes its own VerifyError kind.
 */
#include "client/verify/checksum_list.hpp"

#include "common/json_record_reader.hpp"
#include "net/http_client.hpp"
#include "net/http_status.hpp"

namespace pallund::client {

Result<ChecksumMap> parse_checksum_list(std::string_view body) {
  // The three mark bytes are removed before the JSON reader sees the body.
  if (body.size() >= 3 && body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  return json_record::read_string_map(body, "a map");
}

Result<ChecksumMap, VerifyError> fetch_checksum_list(const std::string& url,
                                                     const net::HttpOptions& options) {
  // Unlike the manifest request, a failing status keeps its body, but only the status reaches the
  // error text.
  auto response = net::http_get_whole(url, options,
                                      {.body_of_failures = true, .limit = kChecksumListBodyLimit});
  if (!response) return fail(VerifyError{VerifyError::Kind::Transport, response.error().text});
  if (!response->head.success()) {
    return fail(VerifyError{VerifyError::Kind::Http,
                            "checksum.json HTTP " + net::status_text(response->head.status)});
  }
  auto list = parse_checksum_list(response->body);
  // The reader's text is passed through under the Json kind.
  if (!list) return fail(VerifyError{VerifyError::Kind::Json, list.error()});
  return std::move(list).value();
}

}  // namespace pallund::client
