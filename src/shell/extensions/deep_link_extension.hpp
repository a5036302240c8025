#pragma once
// The deep-link facility: it knows the program's schemes, but the program neither registers
// nor reads deep links, and the page may call none of its operations.

#include <string>
#include <vector>

#include "common/json.hpp"
#include "shell/extension.hpp"

namespace pallund::shell::extensions {

class DeepLinkExtension final : public Extension {
 public:
  // `settings`: {"desktop": {"schemes": [...]}}.
  explicit DeepLinkExtension(const Json& settings);
  std::string_view name() const override { return "deep-link"; }
  bool handle(ExtensionCall& call) override;

  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  std::vector<std::string> schemes_;
};

}  // namespace pallund::shell::extensions
