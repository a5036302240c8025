#include "platform/windows/shell_execute.hpp"

#include "platform/windows/win32.hpp"

// After windows.h, whose types it uses.
#include <shellapi.h>

namespace pallund::platform::windows {

Result<void, ShellFailure> shell_execute(const ShellStart& start) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = start.verb;
  info.lpFile = start.file.c_str();
  info.lpParameters = start.parameters.empty() ? nullptr : start.parameters.c_str();
  info.lpDirectory = start.directory.empty() ? nullptr : start.directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (start.as_program) {
    // The file type of programs, so that a name without ".exe" starts too.
    info.fMask |= SEE_MASK_CLASSNAME;
    info.lpClass = L"exefile";
  }
  if (ShellExecuteExW(&info)) return {};
  const DWORD error = GetLastError();
  const auto returned = static_cast<long long>(reinterpret_cast<INT_PTR>(info.hInstApp));
  if (returned > 0 && returned <= 32) return fail(ShellFailure{returned, error});
  return fail(ShellFailure{static_cast<long long>(error), error});
}

}  // namespace pallund::platform::windows
