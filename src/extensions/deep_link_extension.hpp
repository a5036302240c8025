#pragma once
// The deep-link facility: it knows the program's schemes, but the program neither registers
// nor reads deep links, and the page may call none of its operations.

#include <string>
#include <vector>

#include "common/json.hpp"
#include "shell/extension.hpp"

namespace pallund::extensions {

class DeepLinkExtension final : public shell::Extension {
 public:
  // `settings`: {"desktop": {"schemes": [...]}}.
  explicit DeepLinkExtension(const Json& settings);
  std::string_view name() const override { return "deep-link"; }
  bool handle(shell::ExtensionCall& call) override;

 private:
  std::vector<std::string> schemes_;
};

}  // namespace pallund::extensions
