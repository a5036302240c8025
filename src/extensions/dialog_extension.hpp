#pragma once
// Native dialogs: the message box and the folder choice. Each waits for the user on a task of
// its own, so the main thread and other calls go on.

#include "shell/extension.hpp"

namespace pallund::extensions {

class DialogExtension final : public shell::Extension {
 public:
  std::string_view name() const override { return "dialog"; }
  bool handle(shell::ExtensionCall& call) override;
};

}  // namespace pallund::extensions
