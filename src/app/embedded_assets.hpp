#pragma once
// The front end's build output, packed into the program when it is built.

#include "shell/assets.hpp"

namespace pallund::app {

shell::AssetSet embedded_assets();

}  // namespace pallund::app
