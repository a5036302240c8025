#pragma once
// The compiled configuration as the shell needs it: the window, the assets, the icon, the
// extension settings and the permission check.

#include "common/result.hpp"
#include "shell/app_context.hpp"
#include "shell/assets.hpp"

namespace pallund::app {

Result<shell::AppContext> make_shell_context(shell::AssetSet assets = {});

}  // namespace pallund::app
