#pragma once
// The wire form between the injected page script and the shell: the page posts one JSON text per
// call, {"id": N, "cmd": NAME, "args": {...}, "token": T}; the shell answers by running small
// scripts. The token lives only inside the injected script of the top frame, so a framed page of
// another origin, which can reach the message handler too, cannot make calls.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "platform/platform_facts.hpp"

namespace pallund::shell {

struct PageCall {
  std::uint64_t id = 0;
  std::string name;
  Json args = Json::object();
};

Result<PageCall> parse_page_call(std::string_view message, std::string_view token);

// A fresh unguessable token for one run of the shell.
std::string new_page_token();

// Settles the page's promise `id` with the reply or the rejection text.
std::string reply_script(std::uint64_t id, bool ok, const Json& value);

// Hands an event to the page's listeners of `event`.
std::string event_script(const std::string& event, const Json& payload);

// The script injected before any page script: defines `window.__shell`. `post` is the web view's
// own way to hand one text to the host, as a script expression that gives a function.
std::string bridge_script(const platform::PlatformFacts& facts, const std::string& token,
                          std::string_view post);

}  // namespace pallund::shell
