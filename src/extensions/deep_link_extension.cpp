#include "extensions/deep_link_extension.hpp"

namespace pallund::extensions {
namespace {

// The member's value when `object` is an object holding `key`.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

DeepLinkExtension::DeepLinkExtension(const Json& settings) {
  const Json* desktop = member(settings, "desktop");
  const Json* schemes = desktop ? member(*desktop, "schemes") : nullptr;
  if (schemes == nullptr || !schemes->is_array()) return;
  for (const auto& scheme : *schemes) {
    if (scheme.is_string()) schemes_.push_back(scheme.get<std::string>());
  }
}

bool DeepLinkExtension::handle(shell::ExtensionCall& call) {
  const std::string& op = call.operation;
  if (op == "get_current" || op == "is_registered" || op == "register" || op == "unregister") {
    call.reply.reject("plugin:deep-link|" + op + " is not supported");
    return true;
  }
  return false;
}

}  // namespace pallund::extensions
