#include "platform/process_start.hpp"

#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"
#include "platform/windows/argument_quoting.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {

using windows::widen;

// No console, its own process group (a Ctrl+C of the launcher's never reaches it) and none of
// the launcher's handles: the program lives on when the launcher ends.
Status start_detached(const StartRequest& request) {
  auto program = windows::win32_path(path_from_utf8(request.program));
  if (!program) return fail(io_error_text(program.error()));
  // The program's own name is taken up to its closing quotation mark, without escapes.
  std::wstring line = L"\"" + widen(request.program) + L"\"";
  std::vector<std::wstring> args;
  for (const auto& arg : request.args) args.push_back(widen(arg));
  if (!args.empty()) line += L" " + windows::join_arguments(args);
  const std::wstring directory = widen(request.working_dir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT,
                      nullptr, directory.empty() ? nullptr : directory.c_str(), &startup,
                      &process)) {
    return fail(io_error_text(windows::last_error()));
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

}  // namespace pallund::platform
