#pragma once
// One call of a host command as the shell hands it to the command handler.

#include <memory>
#include <string>

#include "common/json.hpp"
#include "shell/app_handle.hpp"
#include "shell/reply.hpp"

namespace pallund::shell {

struct CommandCall {
  std::string name;
  Json args = Json::object();
  std::shared_ptr<const AppHandle> app;
  std::string window_label;
  Reply reply;
};

// Returns false when the name is not one of its commands; the shell then rejects the call itself.
using CommandHandler = std::function<bool(CommandCall& call)>;

// The shell's own rejection for a name that no handler knows.
inline std::string command_not_found_text(const std::string& name) {
  return "command " + name + " not found";
}

}  // namespace pallund::shell
