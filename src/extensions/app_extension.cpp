/*
 * Answers the page's "app" operations from the facts given at construction. version,
 * shell_version, name and identifier resolve at once. A fixed list of other known operations is
 * rejected as unsupported, and any other operation returns false with no reply, leaving it
 * unhandled.
 */
#include "extensions/app_extension.hpp"

#include <array>

namespace pallund::extensions {

bool AppExtension::handle(shell::ExtensionCall& call) {
  const std::string& op = call.operation;
  // The shell is part of this program, so its version is the program's.
  if (op == "version" || op == "shell_version") {
    call.reply.resolve(facts_.version);
  } else if (op == "name") {
    call.reply.resolve(facts_.name);
  } else if (op == "identifier") {
    call.reply.resolve(facts_.identifier);
  } else {
    // These are answered with a rejection and count as handled (true); only names outside this
    // list and the four above return false.
    static constexpr std::array<std::string_view, 10> kKnown{"bundle_type",
                                                             "register_listener",
                                                             "remove_listener",
                                                             "app_hide",
                                                             "app_show",
                                                             "default_window_icon",
                                                             "set_app_theme",
                                                             "remove_data_store",
                                                             "set_dock_visibility",
                                                             "fetch_data_store_identifiers"};
    for (auto known : kKnown) {
      if (known == op) {
        call.reply.reject("plugin:app|" + op + " is not supported");
        return true;
      }
    }
    return false;
  }
  // Reached only after one of the resolving branches, which are therefore handled.
  return true;
}

}  // namespace pallund::extensions
