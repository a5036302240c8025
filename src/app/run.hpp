#pragma once

namespace pallund::app {

// Configures the shell and hands the main thread to its event loop; never returns.
[[noreturn]] void run();

}  // namespace pallund::app
