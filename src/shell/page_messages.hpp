#pragma once
// The wire form between the page and the shell. Two scripts are injected, both only into the top
// frame of documents of the shell's local origin:
// - the page script, in the page's own script world, defines `window.__shell`;
// - the relay, in a script world of the shell's own, is the only code that can reach the host.
// They talk through DOM events on their document, which no document of another origin can
// reach. The relay posts one text per call, {"document": URL, "top": bool, "call": TEXT}, where
// TEXT is the page script's {"cmd": NAME, "args": {...}}; the host answers that very post with
// {"ok": bool, "value": ...}. Events go to the relay's world in runs, one script for each.

#include <string>
#include <string_view>
#include <vector>

#include "common/json.hpp"
#include "common/json_text.hpp"
#include "common/result.hpp"
#include "platform/platform_facts.hpp"

namespace pallund::shell {

struct PageCall {
  std::string name;
  Json args = Json::object();
  // Posted from the main frame of a document of the local origin; nothing else may call.
  bool from_local_origin = false;
};

// Decodes one post of the relay; the error says why the call cannot be answered otherwise.
Result<PageCall> parse_page_message(std::string_view message);

// The answer to one post: the reply, or the rejection text as a JSON string.
std::string reply_text(bool ok, const JsonText& value);

// A run of events (each an event_text) as the relay hands it to the page: one JSON array.
std::string events_text(const std::vector<std::string>& events);

// Runs in the relay's world: hands a run of events to the page's listeners, in order.
std::string events_script(const std::vector<std::string>& events);

// What the relay hands to the page's listeners: {"event": NAME, "payload": PAYLOAD}.
std::string event_text(const std::string& event, const JsonText& payload);

// The page script: defines `window.__shell`.
std::string page_script(const platform::PlatformFacts& facts);

// The relay. `post` is a script expression giving the function that hands one text to the host
// and returns a promise of the host's answer text.
std::string relay_script(std::string_view post);

}  // namespace pallund::shell
