#include "platform/opener.hpp"

#include "platform/os_error.hpp"
#include "platform/windows/shell_execute.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {

// The shell's "open": addresses go to their handler, files to their program, folders to Explorer.
Status open_with_default_handler(const std::string& path_or_url) {
  auto opened = windows::shell_execute({L"open", windows::widen(path_or_url), {}, {}});
  if (!opened) return fail(io_error_text(windows::win32_error(opened.error().system_error)));
  return {};
}

}  // namespace pallund::platform
