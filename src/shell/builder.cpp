/*
 * Collects the program's shell configuration; make_extensions calls each registered factory with
 * the built context, in registration order.
 */
#include "shell/builder.hpp"

namespace pallund::shell {

Builder& Builder::plugin(ExtensionFactory factory) {
  if (factory) factories_.push_back(std::move(factory));
  return *this;
}

Extensions Builder::make_extensions(const AppContext& context) const {
  Extensions extensions;
  for (const auto& factory : factories_) {
    // A factory that returns null is skipped, so the list may be shorter than the registrations.
    if (auto extension = factory(context)) extensions.push_back(std::move(extension));
  }
  return extensions;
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
