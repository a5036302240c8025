#pragma once
// The wire form between the injected page script and the shell: the page posts one JSON text per
// call, {"id": N, "cmd": NAME, "args": {...}}; the shell answers by running small scripts.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "platform/app_dirs.hpp"

namespace pallund::shell {

struct PageCall {
  std::uint64_t id = 0;
  std::string name;
  Json args = Json::object();
};

Result<PageCall> parse_page_call(std::string_view message);

// Settles the page's promise `id` with the reply or the rejection text.
std::string reply_script(std::uint64_t id, bool ok, const Json& value);

// Hands an event to the page's listeners of `event`.
std::string event_script(const std::string& event, const Json& payload);

// The script injected before any page script: defines `window.__shell`.
std::string bridge_script(const platform::PlatformFacts& facts);

// The name under which the page posts its calls (window.webkit.messageHandlers.<name>).
inline constexpr const char* kMessageHandlerName = "pallund";

}  // namespace pallund::shell
