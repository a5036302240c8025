#pragma once
// The host's one entry for its fourteen commands.

#include "shell/command_call.hpp"

namespace pallund::app {

// Matches the name exactly, decodes the arguments and runs the command, on this thread or as a
// task. Returns false (the call untouched) when the name is none of the host's commands.
bool dispatch_command(shell::CommandCall& call);

}  // namespace pallund::app
