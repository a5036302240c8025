/*
 * Both emit overloads end here: a name that is_valid_event_name refuses fails with
 * kInvalidEventNameText, and any other name goes straight to send_event.
 */
#include "shell/app_handle.hpp"

#include "shell/event_name.hpp"

namespace pallund::shell {

Status AppHandle::emit(const std::string& event, const Json& payload) const {
  return emit(event, JsonText(payload));
}

Status AppHandle::emit(const std::string& event, const JsonText& payload) const {
  if (!is_valid_event_name(event)) return fail(kInvalidEventNameText);
  send_event(event, payload);
  return {};
}

}  // namespace pallund::shell
