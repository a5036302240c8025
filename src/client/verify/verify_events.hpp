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

inline Json done(const VerifyResult& result) {
  const Json record = result;
  return Json{{"type", "done"}, {"all_ok", record["all_ok"]}, {"results", record["results"]}};
}

}  // namespace pallund::client::verify_event
