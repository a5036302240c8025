#pragma once
// Kills launcher-invoke with SIGKILL at exact points of a command: strace delivers the signal as
// the process enters the n-th call of one system call, so every step that changes a file can be
// interrupted without a hook in the program. The child inherits the test's HOME and XDG folders.

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pallund::testing {

// strace is there and may trace here (some sandboxes forbid ptrace).
inline bool can_kill_at_system_calls() {
  return std::system("strace -f -qq -o /dev/null /bin/true >/dev/null 2>&1") == 0;
}

enum class RunEnd { Killed, Finished, Broken };

// Runs `launcher-invoke NAME ARGS`, killed on entering call number `nth` of `system_call`.
inline RunEnd run_killed_at(const std::string& system_call, int nth, const std::string& name,
                            const std::string& args) {
  const std::string command = "strace -f -qq -o /dev/null -e inject=" + system_call +
                              ":signal=KILL:when=" + std::to_string(nth) + " '" +
                              LAUNCHER_INVOKE_PATH + "' " + name + " '" + args +
                              "' >/dev/null 2>&1";
  // Run without a shell's own exit status in between, so that the signal is seen.
  const std::string shell = "exec " + command;
  const int status = std::system(shell.c_str());
  if (status == -1) return RunEnd::Broken;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return RunEnd::Killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL) return RunEnd::Killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) <= 1) return RunEnd::Finished;
  return RunEnd::Broken;
}

}  // namespace pallund::testing
