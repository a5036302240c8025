#pragma once
// VerifyProgressEvent payloads: compact JSON tagged by "type", keys in their fixed order. The
// "progress" and "done" events are written as text at once: a verification sends one of the first
// per listed file, and the second holds every result.

#include <cstdint>
#include <string>
#include <string_view>

#include "client/client_records.hpp"
#include "client/progress_events.hpp"
#include "client/verify/result_text.hpp"
#include "common/json.hpp"
#include "common/json_text.hpp"

namespace pallund::client::verify_event {

using progress_event::error;
using progress_event::status;

inline JsonText progress(std::uint64_t checked, std::uint64_t total, std::string_view file,
                         FileStatus status) {
  JsonWriter out;
  out.out().reserve(128 + file.size());
  out.raw(R"({"type":"progress","checked":)");
  out.number(checked);
  out.raw(R"(,"total":)");
  out.number(total);
  out.raw(R"(,"percent":)");
  out.number(percent_of(checked, total));
  out.raw(R"(,"file":)");
  out.string(file);
  out.raw(R"(,"status":)");
  out.string(to_string(status));
  out.raw("}");
  return out.finish();
}

inline JsonText done(const VerifyResult& result) {
  return done_text(result);
}

}  // namespace pallund::client::verify_event
