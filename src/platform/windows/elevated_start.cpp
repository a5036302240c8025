// The game starts elevated through the shell ("runas"), the update installer through its "open".
#include "platform/os_error.hpp"
#include "platform/process_start.hpp"
#include "platform/windows/argument_quoting.hpp"
#include "platform/windows/shell_execute.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

using windows::widen;

std::wstring joined_parameters(const std::vector<std::string>& args) {
  std::vector<std::wstring> wide;
  wide.reserve(args.size());
  for (const auto& arg : args) wide.push_back(widen(arg));
  return windows::join_arguments(wide);
}

}  // namespace

// The failure text is the value that ShellExecuteW returns, in decimal: declining the elevation
// prompt gives 5.
Status start_elevated(const StartRequest& request) {
  auto started =
      windows::shell_execute({L"runas", widen(request.program), joined_parameters(request.args),
                              widen(request.working_dir)});
  if (!started) return fail(std::to_string(started.error().returned));
  return {};
}

// The update package is the launcher's installer, started in its passive mode (/P: progress
// shown, no questions).
Status start_installer(const std::filesystem::path& package) {
  auto started = windows::shell_execute({L"open", package.native(), L"/P", {}, true});
  if (!started) {
    return fail(io_error_text(windows::win32_error(started.error().system_error)));
  }
  return {};
}

}  // namespace pallund::platform
