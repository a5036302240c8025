#pragma once
// The opener: addresses within its scope go to the system's handler; no path is opened, and an
// entry is shown in the file manager only where its reveal scope allows.

#include <functional>
#include <string>
#include <string_view>

#include "shell/extension.hpp"

namespace pallund::extensions {

class OpenerExtension final : public shell::Extension {
 public:
  // `in_scope` tells whether an address (its scheme in lower case) may be opened.
  using UrlScope = std::function<bool(std::string_view url)>;
  // `may_reveal` tells whether the entry at a path may be shown for the calling application.
  using RevealScope = std::function<bool(const shell::AppHandle& app, const std::string& path)>;
  OpenerExtension(UrlScope in_scope, RevealScope may_reveal)
      : in_scope_(std::move(in_scope)), may_reveal_(std::move(may_reveal)) {}
  std::string_view name() const override { return "opener"; }
  bool handle(shell::ExtensionCall& call) override;

 private:
  void open_url(shell::ExtensionCall& call) const;
  void reveal_item(shell::ExtensionCall& call) const;
  UrlScope in_scope_;
  RevealScope may_reveal_;
};

}  // namespace pallund::extensions
