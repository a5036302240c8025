#pragma once
// The opener: addresses within its scope go to the system's handler; no path is in scope.

#include <functional>
#include <string_view>

#include "shell/extension.hpp"

namespace pallund::extensions {

class OpenerExtension final : public shell::Extension {
 public:
  // `in_scope` tells whether an address (its scheme in lower case) may be opened.
  using UrlScope = std::function<bool(std::string_view url)>;
  explicit OpenerExtension(UrlScope in_scope) : in_scope_(std::move(in_scope)) {}
  std::string_view name() const override { return "opener"; }
  bool handle(shell::ExtensionCall& call) override;

 private:
  void open_url(shell::ExtensionCall& call) const;
  UrlScope in_scope_;
};

}  // namespace pallund::extensions
