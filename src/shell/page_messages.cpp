#include "shell/page_messages.hpp"

#include <cstdio>
#include <random>

namespace pallund::shell {
namespace {

std::string to_script_literal(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

constexpr std::string_view kBridgeScript = R"JS((() => {
  if (window.__shell) return;
  const post = @POST@;
  const encode = JSON.stringify;
  const token = @TOKEN@;
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  const shell = {
    platform: Object.freeze(@FACTS@),
    invoke(name, args) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        try {
          post(encode({ id, cmd: String(name), args: args ?? {}, token }));
        } catch (error) {
          pending.delete(id);
          reject(String(error));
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
  Object.defineProperty(shell, "_reply", {
    value(id, ok, value) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(value); else call.reject(value);
    },
  });
  Object.defineProperty(shell, "_event", {
    value(event, payload) {
      const handlers = listeners.get(event);
      if (!handlers) return;
      for (const callback of [...handlers.values()]) {
        try { callback({ event, payload }); } catch (error) { console.error(error); }
      }
    },
  });
  Object.defineProperty(window, "__shell", { value: Object.freeze(shell), enumerable: true });
})();
)JS";

void replace_all(std::string& text, std::string_view marker, const std::string& value) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
}

}  // namespace

Result<PageCall> parse_page_call(std::string_view message, std::string_view token) {
  const Json parsed = Json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return fail("the call is not a JSON object");
  const auto sent_token = parsed.find("token");
  if (sent_token == parsed.end() || !sent_token->is_string() || *sent_token != token) {
    return fail("the call does not come from the shell's page script");
  }
  const auto id = parsed.find("id");
  const auto name = parsed.find("cmd");
  if (id == parsed.end() || !id->is_number_unsigned()) return fail("the call has no valid id");
  if (name == parsed.end() || !name->is_string()) return fail("the call names no command");
  PageCall call{id->get<std::uint64_t>(), name->get<std::string>(), Json::object()};
  const auto args = parsed.find("args");
  if (args != parsed.end() && !args->is_null()) call.args = *args;
  return call;
}

std::string reply_script(std::uint64_t id, bool ok, const Json& value) {
  return "window.__shell&&window.__shell._reply(" + std::to_string(id) + "," +
         (ok ? "true" : "false") + "," + to_script_literal(value) + ");";
}

std::string event_script(const std::string& event, const Json& payload) {
  return "window.__shell&&window.__shell._event(" + to_script_literal(Json(event)) + "," +
         to_script_literal(payload) + ");";
}

std::string new_page_token() {
  std::random_device source;
  std::string token;
  char hex[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(source()));
    token += hex;
  }
  return token;
}

std::string bridge_script(const platform::PlatformFacts& facts, const std::string& token,
                          std::string_view post) {
  Json platform = Json::object();
  platform["os"] = facts.os;
  platform["separator"] = facts.separator;
  platform["defaultInstallPath"] = facts.default_install_path;
  std::string script(kBridgeScript);
  replace_all(script, "@POST@", std::string(post));
  replace_all(script, "@FACTS@", to_script_literal(platform));
  replace_all(script, "@TOKEN@", to_script_literal(Json(token)));
  return script;
}

}  // namespace pallund::shell
