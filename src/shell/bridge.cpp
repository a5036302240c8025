/*
 * Routes every page call. Names starting with "plugin:" pass the permission check and go to the
 * extension named before "|"; every other name is a host command open only to the local page in
 * window "main". Each branch either passes the reply on or rejects the call here.
 */
#include "shell/bridge.hpp"

namespace pallund::shell {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";
}

std::string not_allowed_text(const std::string& name) {
  return name + " not allowed: the calling page or window has no permission for it";
}

Bridge::Bridge(std::shared_ptr<const AppHandle> app, CommandHandler commands,
               Extensions& extensions, PermissionCheck permitted)
    : app_(std::move(app)),
      commands_(std::move(commands)),
      extensions_(extensions),
      permitted_(std::move(permitted)) {}

void Bridge::handle(BridgeCall call) const {
  if (call.name.starts_with(kPluginPrefix)) {
    handle_extension(call);
    return;
  }
  // Host commands have no permission entries: only the embedded page in "main" may call them.
  if (!call.from_local_origin || call.window_label != "main") {
    call.reply.reject(not_allowed_text(call.name));
    return;
  }
  CommandCall command{call.name, std::move(call.args), app_, call.window_label, call.reply};
  // A missing handler and one that returns false give the same not-found text.
  if (!commands_ || !commands_(command)) call.reply.reject(command_not_found_text(call.name));
}

void Bridge::handle_extension(BridgeCall& call) const {
  if (!permitted_ || !permitted_(call.name, call.window_label, call.from_local_origin)) {
    call.reply.reject(not_allowed_text(call.name));
    return;
  }
  const std::string_view key = std::string_view(call.name).substr(kPluginPrefix.size());
  const size_t bar = key.find('|');
  // A permitted name such as "plugin:event" with no "|" names no operation and is rejected as not
  // found.
  if (bar == std::string_view::npos) {
    call.reply.reject(command_not_found_text(call.name));
    return;
  }
  const std::string_view extension_name = key.substr(0, bar);
  // Only the first extension with a matching name is asked; if it refuses the operation the loop
  // stops.
  for (auto& extension : extensions_) {
    if (extension->name() != extension_name) continue;
    ExtensionCall extension_call{std::string(key.substr(bar + 1)), std::move(call.args), app_,
                                 call.reply};
    if (extension->handle(extension_call)) return;
    break;
  }
  call.reply.reject(command_not_found_text(call.name));
}

}  // namespace pallund::shell
