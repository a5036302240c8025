#pragma once
// DownloadProgressEvent payloads: compact JSON tagged by "type", keys in their fixed order.

#include <cstdint>
#include <optional>
#include <string>

#include "client/progress_events.hpp"
#include "common/json.hpp"
#include "shell/app_handle.hpp"

namespace pallund::client {
namespace download_event {

using progress_event::error;
using progress_event::status;

inline Json download(std::uint64_t downloaded, std::optional<std::uint64_t> total) {
  const bool known = total && *total != 0;
  return Json{{"type", "download"},
              {"downloaded", downloaded},
              {"total", total ? Json(*total) : Json(nullptr)},
              {"percent", known ? Json(percent_of(downloaded, *total)) : Json(nullptr)}};
}

inline Json extract(std::uint64_t current, std::uint64_t total, const std::string& file) {
  return Json{{"type", "extract"},
              {"current", current},
              {"total", total},
              {"percent", percent_of(current, total)},
              {"file", file}};
}

inline Json done(const std::string& version) {
  return Json{{"type", "done"}, {"version", version}};
}

}  // namespace download_event

// A refused event (a bad event name, say) is dropped; the command goes on.
inline void emit_download_event(const shell::AppHandle& app, const std::string& event_name,
                                const Json& event) {
  (void)app.emit(event_name, event);
}

}  // namespace pallund::client
