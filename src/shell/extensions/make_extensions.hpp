#pragma once
// The program's shell extensions in registration order: the self-updater, the opener, the
// dialogs, the deep-link facility, then the core "app" group.

#include "config/app_context.hpp"
#include "shell/extension.hpp"

namespace pallund::shell {

Extensions make_extensions(const config::AppContext& context);

}  // namespace pallund::shell
