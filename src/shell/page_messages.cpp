/*
 * Builds and reads the texts that cross between the page, the relay and the host. page_script and
 * relay_script fill the placeholders of the two script templates. parse_page_message decodes what
 * the relay posts. reply_text, event_text and events_text build answers and event runs, and
 * events_script wraps a run into a call to the relay. A call goes from the page script through a
 * DOM event to the relay and then to the host. Its answer comes back as the host's reply to that
 * post, which the relay passes to the page script as a DOM event matched by id.
 */
#include "shell/page_messages.hpp"

#include "shell/local_origin.hpp"

namespace pallund::shell {
namespace {

// Dumped compactly (indent -1) with non-ASCII characters kept as they are; invalid UTF-8 is
// replaced instead of throwing, so the facts always yield a literal.
std::string to_script_literal(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The page's own world. Its builtins are taken before any page script runs. The relay takes a
// call by cancelling its event, so a call that nobody took is rejected at once.
constexpr std::string_view kPageScript = R"JS((() => {
  if (window.__shell) return;
  const doc = document;
  const on = EventTarget.prototype.addEventListener;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const Message = CustomEvent;
  const encode = JSON.stringify;
  const decode = JSON.parse;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  on.call(doc, "pallund-shell:answer", (message) => {
    let answer;
    try { answer = decode(message.detail); } catch (error) { return; }
    const call = pending.get(answer && answer.id);
    if (!call) return;
    pending.delete(answer.id);
    const reply = answer.reply || { ok: false, value: "the launcher sent no answer" };
    if (reply.ok) call.resolve(reply.value); else call.reject(reply.value);
  });
  const deliver = (sent) => {
    const handlers = sent && listeners.get(sent.event);
    if (!handlers) return;
    for (const callback of [...handlers.values()]) {
      try { callback({ event: sent.event, payload: sent.payload }); } catch (error) { console.error(error); }
    }
  };
  // A run of events in one text: [{"event": NAME, "payload": ...}, ...], each handed on in order.
  on.call(doc, "pallund-shell:events", (message) => {
    let run;
    try { run = decode(message.detail); } catch (error) { return; }
    if (!Array.isArray(run)) return;
    for (const sent of run) deliver(sent);
  });
  const shell = {
    platform: Object.freeze(@FACTS@),
    invoke(name, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        let text;
        try {
          text = encode({ id, cmd: String(name), args: args ?? {} });
        } catch (error) {
          reject(String(error));
          return;
        }
        pending.set(id, { resolve, reject });
        const call = new Message("pallund-shell:call", { detail: text, cancelable: true });
        if (dispatch.call(doc, call)) {
          pending.delete(id);
          reject("the launcher's bridge did not take the call");
        }
      });
    },
    async listen(event, callback) {
      const id = await shell.invoke("plugin:event|listen", { event });
      if (!listeners.has(event)) listeners.set(event, new Map());
      const handlers = listeners.get(event);
      handlers.set(id, callback);
      return async () => {
        if (handlers.delete(id)) await shell.invoke("plugin:event|unlisten", { event, id });
      };
    },
  };
  Object.defineProperty(window, "__shell", { value: Object.freeze(shell), enumerable: true });
})();
)JS";

// The shell's own world: no page script runs here, so nothing here can be hooked by one. It
// reads only the id of a call; the host decodes the rest and answers every post.
constexpr std::string_view kRelayScript = R"JS((() => {
  if (globalThis.__pallundRelay) return;
  const post = @POST@;
  const doc = document;
  const on = EventTarget.prototype.addEventListener;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const Message = CustomEvent;
  const encode = JSON.stringify;
  const decode = JSON.parse;
  const toPage = (type, detail) => dispatch.call(doc, new Message(type, { detail }));
  const answer = (id, text) => toPage("pallund-shell:answer", '{"id":' + id + ',"reply":' + text + "}");
  const failure = (error) => encode({ ok: false, value: String((error && error.message) || error) });
  on.call(doc, "pallund-shell:call", (call) => {
    const text = call.detail;
    let id;
    try { id = decode(text).id; } catch (error) { return; }
    if (!Number.isSafeInteger(id)) return;
    call.preventDefault();
    let sent;
    try {
      sent = post(encode({ document: doc.URL, top: window === window.top, call: text }));
    } catch (error) {
      sent = Promise.reject(error);
    }
    Promise.resolve(sent).then(
      (reply) => answer(id, typeof reply === "string" ? reply : failure("the launcher's answer is no text")),
      (error) => answer(id, failure(error)));
  });
  const relay = { events(text) { toPage("pallund-shell:events", text); } };
  Object.defineProperty(globalThis, "__pallundRelay", { value: Object.freeze(relay) });
})();
)JS";

// Scanning resumes after the inserted value, so a value that itself contains the marker is not
// replaced again and the loop ends.
void replace_all(std::string& text, std::string_view marker, const std::string& value) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
}

// Returns null for a non-object, including the discarded value of a failed parse, or for a missing
// key, so callers test one pointer.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return nullptr;
  return &object.at(key);
}

}  // namespace

Result<PageCall> parse_page_message(std::string_view message) {
  // Parsing with exceptions turned off makes an invalid message a discarded value, which member
  // treats as no object, so it ends in the error below.
  const Json outer = Json::parse(message, nullptr, false);
  const Json* document = member(outer, "document");
  const Json* top = member(outer, "top");
  const Json* text = member(outer, "call");
  if (!document || !document->is_string() || !top || !top->is_boolean() || !text ||
      !text->is_string()) {
    return fail("the call could not be read: it is not a message of the launcher's bridge");
  }
  PageCall call;
  // A call counts as local only when it was posted from the top frame and its document URL passes
  // is_local_origin; the call is decoded either way and carries the flag to its caller.
  call.from_local_origin = top->get<bool>() && is_local_origin(document->get<std::string>());
  // The inner call text is parsed separately, since the relay forwards it as a string and reads
  // only its id.
  const Json parsed = Json::parse(text->get<std::string>(), nullptr, false);
  const Json* name = member(parsed, "cmd");
  if (!name || !name->is_string()) {
    return fail("the call could not be read: it names no command or is not valid JSON");
  }
  call.name = name->get<std::string>();
  // Missing or null args keep PageCall's empty object; any other value is taken as it is, even one
  // that is not an object.
  if (const Json* args = member(parsed, "args"); args && !args->is_null()) call.args = *args;
  return call;
}

std::string reply_text(bool ok, const JsonText& value) {
  JsonWriter out;
  // The value is already JSON text and is appended without being encoded again, e.g. ok true with
  // 5 gives {"ok":true,"value":5}.
  out.raw(ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"value\":");
  value.append_to(out.out());
  out.raw("}");
  return std::move(out.out());
}

std::string event_text(const std::string& event, const JsonText& payload) {
  JsonWriter out;
  out.raw("{");
  out.key("event");
  out.string(event);
  out.raw(",");
  out.key("payload");
  // The payload is appended as raw JSON text, so it reaches the page as a value rather than as a
  // string.
  payload.append_to(out.out());
  out.raw("}");
  return std::move(out.out());
}

std::string events_text(const std::vector<std::string>& events) {
  // Room for both brackets plus one separator per text, which is one more than needed, e.g. texts
  // "a" and "bc" reserve 7 for the 6 characters of "[a,bc]".
  std::size_t size = 2;
  for (const std::string& text : events) size += text.size() + 1;
  std::string run;
  run.reserve(size);
  run.push_back('[');
  for (const std::string& text : events) {
    // Anything after the opening bracket means a comma goes before the next text.
    if (run.size() > 1) run.push_back(',');
    run.append(text);
  }
  run.push_back(']');
  return run;
}

std::string events_script(const std::vector<std::string>& events) {
  JsonWriter out;
  out.raw("globalThis.__pallundRelay&&globalThis.__pallundRelay.events(");
  // The whole run goes in as one JSON string literal, which the relay hands on as the event
  // detail; the && guard makes the script do nothing in a document without the relay.
  out.string(events_text(events));
  out.raw(");");
  return std::move(out.out());
}

std::string page_script(const platform::PlatformFacts& facts) {
  Json platform = Json::object();
  // These facts end up frozen as window.__shell.platform.
  platform["os"] = facts.os;
  platform["separator"] = facts.separator;
  platform["defaultInstallPath"] = facts.default_install_path;
  std::string script(kPageScript);
  replace_all(script, "@FACTS@", to_script_literal(platform));
  return script;
}

std::string relay_script(std::string_view post) {
  std::string script(kRelayScript);
  // The expression is inserted as script code, without quoting, so it must itself be valid
  // JavaScript.
  replace_all(script, "@POST@", std::string(post));
  return script;
}

}  // namespace pallund::shell
