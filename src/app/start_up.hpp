#pragma once
// The setup hook the launcher installs: runs once on the main thread after the window exists and
// before the page's first command is handled.

#include "launcher/startup/setup_hook.hpp"
#include "shell/app_handle.hpp"

namespace pallund::app {

// The panic record and the version guard, then the user data that an interrupted uninstall left
// aside goes back into its install folder: this is the last moment before a command (a download,
// a move, an uninstall) can touch that folder.
void start_up(const shell::AppHandle& app, const startup::SetupEnvironment& environment);

}  // namespace pallund::app
