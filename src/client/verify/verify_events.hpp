#pragma once
// VerifyProgressEvent payloads: compact JSON tagged by "type", keys in their fixed order.

#include <cstdint>
#include <string>

#include "client/client_records.hpp"
#include "client/progress_events.hpp"
#include "common/json.hpp"

namespace pallund::client::verify_event {

using progress_event::error;
using progress_event::status;

inline Json progress(std::uint64_t checked, std::uint64_t total, const std::string& file,
                     FileStatus status) {
  return Json{{"type", "progress"}, {"checked", checked},
              {"total", total},     {"percent", percent_of(checked, total)},
              {"file", file},       {"status", to_string(status)}};
}

// The results are converted once, straight into the event.
inline Json done(const VerifyResult& result) {
  Json event = Json::object();
  event["type"] = "done";
  event["all_ok"] = result.all_ok;
  event["results"] = result.results;
  return event;
}

}  // namespace pallund::client::verify_event
