/*
 * Keeps the desktop scheme names from the extension settings and rejects each of the page's
 * deep-link operations.
 */
#include "extensions/deep_link_extension.hpp"

namespace pallund::extensions {

DeepLinkExtension::DeepLinkExtension(const Json& settings) {
  // A missing or wrongly typed level leaves the scheme list empty instead of failing, and entries
  // that are not strings are skipped.
  if (!settings.is_object() || !settings.contains("desktop")) return;
  const Json& desktop = settings["desktop"];
  if (!desktop.is_object() || !desktop.contains("schemes")) return;
  const Json& schemes = desktop["schemes"];
  if (!schemes.is_array()) return;
  for (const auto& scheme : schemes) {
    if (scheme.is_string()) schemes_.push_back(scheme.get<std::string>());
  }
}

bool DeepLinkExtension::handle(shell::ExtensionCall& call) {
  const std::string& op = call.operation;
  // These four are rejected and count as handled; any other operation returns false with no reply.
  if (op == "get_current" || op == "is_registered" || op == "register" || op == "unregister") {
    call.reply.reject("plugin:deep-link|" + op + " is not supported");
    return true;
  }
  return false;
}

}  // namespace pallund::extensions
