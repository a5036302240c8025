#pragma once
// Starting a file through the shell (ShellExecuteExW), the way the launcher starts the game and
// the installer and opens files, folders and addresses.

#include <string>

#include "common/result.hpp"

namespace pallund::platform::windows {

struct ShellStart {
  const wchar_t* verb;
  std::wstring file;
  std::wstring parameters;  // empty: none
  std::wstring directory;   // empty: the launcher's own
  bool as_program = false;  // start the file as a program whatever its name ends in
};

struct ShellFailure {
  // What ShellExecuteW returns for this failure: the SE_ERR_* value (at most 32) that the call
  // leaves in hInstApp, or, where it left none, the system's last error.
  long long returned;
  unsigned long system_error;  // the last error of the call
};

// Waits until the shell has handed the file on (the launcher may end right after), shows no error
// dialog of its own.
Result<void, ShellFailure> shell_execute(const ShellStart& start);

}  // namespace pallund::platform::windows
