#pragma once

namespace pallund::platform {

// Ends the process at once with `code`: no destructors, no shell shutdown.
[[noreturn]] void exit_immediately(int code);

}  // namespace pallund::platform
