#pragma once
// The host's one entry for its fourteen commands.

#include <span>
#include <string_view>

#include "shell/command_call.hpp"

namespace pallund::dispatch {

// Matches the name exactly, decodes the arguments and runs the command, on this thread or as a
// task. Returns false (the call untouched) when the name is none of the host's commands.
bool dispatch_command(shell::CommandCall& call);

// The command names, in table order.
std::span<const std::string_view> command_names();

}  // namespace pallund::dispatch
