#include "client/verify/result_text.hpp"

namespace pallund::client {
namespace {

// Joins the opening text, the shared record text and "]}" without copying the records.
JsonText around_records(const char* head, const VerifyResult& result) {
  std::string opening = head;
  opening.append(result.all_ok ? R"("all_ok":true,"results":[)" : R"("all_ok":false,"results":[)");
  // With no records the message ends in an empty array, e.g. reply_text gives
  // {"all_ok":true,"results":[]}.
  static const auto none = std::make_shared<const std::string>();
  return JsonText::joined(std::move(opening), result.records ? result.records : none, "]}");
}

}  // namespace

void write_record(JsonWriter& out, const FileCheckResult& entry) {
  out.raw(R"({"file":)");
  out.string(entry.file);
  out.raw(R"(,"full_path":)");
  out.string(entry.full_path);
  out.raw(R"(,"status":)");
  out.string(to_string(entry.status));
  out.raw(R"(,"expected_sha256":)");
  out.string(entry.expected_sha256);
  out.raw(R"(,"actual_sha256":)");
  // A file that was not hashed, for example a missing one, gets JSON null here rather than an
  // empty string.
  if (entry.actual_sha256) {
    out.string(*entry.actual_sha256);
  } else {
    out.null();
  }
  out.raw("}");
}

JsonText reply_text(const VerifyResult& result) {
  return around_records("{", result);
}

JsonText done_text(const VerifyResult& result) {
  return around_records(R"({"type":"done",)", result);
}

}  // namespace pallund::client
