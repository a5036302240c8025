#pragma once
// Serves the embedded front end at the shell's local origin.

#include <webkit2/webkit2.h>

#include "common/result.hpp"
#include "shell/assets.hpp"

namespace pallund::gtk {

// Registers the local scheme on `context` (secure, CORS-enabled) and answers its requests from
// `assets`, which must outlive the context.
Status serve_assets(WebKitWebContext* context, shell::AssetSet assets);

}  // namespace pallund::gtk
