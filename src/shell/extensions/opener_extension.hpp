#pragma once
// The opener: addresses within its scope go to the system's handler; no path is in scope.

#include "shell/extension.hpp"

namespace pallund::shell::extensions {

class OpenerExtension final : public Extension {
 public:
  std::string_view name() const override { return "opener"; }
  bool handle(ExtensionCall& call) override;
};

}  // namespace pallund::shell::extensions
