#pragma once
// How a program configures the shell: extensions in order, one setup hook, one command handler;
// then `run` hands the main thread to the window's event loop.

#include <functional>
#include <memory>
#include <vector>

#include "shell/app_context.hpp"
#include "shell/app_handle.hpp"
#include "shell/command_call.hpp"
#include "shell/extension.hpp"

namespace pallund::shell {

// Runs once on the main thread after the window exists, before the page's first command.
using SetupHook = std::function<void(const AppHandle& app)>;

// Makes one extension once the context is built; its settings are part of the context.
using ExtensionFactory = std::function<std::unique_ptr<Extension>(const AppContext& context)>;

class Builder {
 public:
  Builder& plugin(ExtensionFactory factory);
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);

  // Builds the context on a thread of its own, then runs the event loop until the application
  // exits; ends the process with the exit code. Provided by the platform's shell.
  [[noreturn]] void run(const ContextFactory& make_context);

  // The registered extensions, in registration order, made for `context`.
  Extensions make_extensions(const AppContext& context) const;

 private:
  std::vector<ExtensionFactory> factories_;
  SetupHook setup_;
  CommandHandler commands_;
};

}  // namespace pallund::shell
