#pragma once
// The setup hook: runs once on the main thread after the window exists, before the page's first
// command.

#include <functional>

#include "launcher/startup/version_guard.hpp"
#include "shell/app_handle.hpp"

namespace pallund::startup {

struct SetupEnvironment {
  std::function<WindowsVersion()> query_version;
  std::function<void(int code)> exit_now;  // ends the process without orderly shutdown
};

// The running system's version source and immediate exit.
SetupEnvironment system_setup_environment();

// Installs the panic record, then applies the version guard. On a refused system it shows the
// message, waits until it is closed and ends the process with exit code 1.
void setup_app(const shell::AppHandle& app, const SetupEnvironment& environment);

}  // namespace pallund::startup
