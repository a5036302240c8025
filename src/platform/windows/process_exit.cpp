#include "platform/process_exit.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {

// ExitProcess ends every thread at once and runs none of the program's exit handlers or static
// destructors; only the system's libraries get their detach calls. (_exit ends up here as well;
// TerminateProcess would skip those calls too but only starts the termination.)
void exit_immediately(int code) {
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace pallund::platform
