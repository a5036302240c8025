#pragma once
// A shell extension answers the page's "plugin:<name>|<operation>" calls that the permission
// check let through.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.hpp"
#include "shell/app_handle.hpp"
#include "shell/reply.hpp"

namespace pallund::shell {

struct ExtensionCall {
  std::string operation;  // the part after "|"
  Json args = Json::object();
  std::shared_ptr<const AppHandle> app;
  Reply reply;
};

class Extension {
 public:
  virtual ~Extension() = default;
  virtual std::string_view name() const = 0;
  // Answers the call (now or later, from any thread); false when the operation is unknown.
  virtual bool handle(ExtensionCall& call) = 0;
};

using Extensions = std::vector<std::unique_ptr<Extension>>;

}  // namespace pallund::shell
