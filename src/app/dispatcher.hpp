#pragma once
// The host's one entry for its fourteen commands.

#include "client/transfer_settings.hpp"
#include "shell/command_call.hpp"

namespace pallund::app {

// Matches the name exactly, decodes the arguments and runs the command, on this thread or as a
// task; the client commands reach the client-data host with `transfer`. Returns false (the call
// untouched) when the name is none of the host's commands.
bool dispatch_command(shell::CommandCall& call, const client::TransferSettings& transfer);

// The shell's command handler over dispatch_command with these settings.
shell::CommandHandler command_handler(client::TransferSettings transfer);

// The settings of the build: its CA setting (test builds: PALLUND_CA_FILE) and the usual limits.
client::TransferSettings configured_transfer_settings();

}  // namespace pallund::app
