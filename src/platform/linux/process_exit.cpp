/*
 * Ends the process at once, skipping atexit handlers and static destructors.
 */
#include "platform/process_exit.hpp"

#include <cstdlib>

namespace pallund::platform {

void exit_immediately(int code) {
  std::_Exit(code);
}

}  // namespace pallund::platform
