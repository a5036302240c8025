#pragma once
// The program's shell extensions in registration order: the self-updater, the opener, the
// dialogs, the deep-link facility, then the core "app" group. Each takes its settings from the
// built context.

#include <vector>

#include "shell/builder.hpp"
#include "shell/extension.hpp"

namespace pallund::app {

std::vector<shell::ExtensionFactory> extension_factories();

// All of them at once, for a context built without a window (tools and tests).
shell::Extensions make_extensions(const shell::AppContext& context);

}  // namespace pallund::app
