#pragma once
// The core "app" group: what the page may ask about the application itself.

#include <string>

#include "shell/extension.hpp"

namespace pallund::extensions {

struct AppFacts {
  std::string name;
  std::string identifier;
  std::string version;
};

class AppExtension final : public shell::Extension {
 public:
  explicit AppExtension(AppFacts facts) : facts_(std::move(facts)) {}
  std::string_view name() const override { return "app"; }
  bool handle(shell::ExtensionCall& call) override;

 private:
  AppFacts facts_;
};

}  // namespace pallund::extensions
