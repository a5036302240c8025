#include "shell/builder.hpp"

namespace pallund::shell {

Builder& Builder::plugin(std::unique_ptr<Extension> extension) {
  if (extension) extensions_.push_back(std::move(extension));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  commands_ = std::move(handler);
  return *this;
}

}  // namespace pallund::shell
