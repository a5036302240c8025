// The shell's start-up on Win32: context thread, COM, message loop, window, asset serving, setup
// hook.

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <optional>

#include "common/panic.hpp"
#include "platform/named_thread.hpp"
#include "platform/process_exit.hpp"
#include "shell/builder.hpp"
#include "shell/win32/running_shell.hpp"
#include "shell/win32/startup_failure.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::shell {
namespace {

constexpr std::size_t kContextStack = std::size_t{8} * 1024 * 1024;
constexpr const char* kContextThreadName = "pallund-context";

AppContext build_context(const ContextFactory& make_context) {
  std::optional<Result<AppContext>> built;
  auto started = platform::run_on_named_thread(kContextThreadName, kContextStack,
                                               [&] { built.emplace(make_context()); });
  if (!started) win32::startup_panic("unable to create thread with 8MiB stack: " + started.error());
  if (!built || !*built) {
    win32::startup_abort("failed to build the application context" +
                         (built ? ": " + built->error() : std::string()));
  }
  return std::move(**built);
}

}  // namespace

void Builder::run(const ContextFactory& make_context) {
  AppContext context = build_context(make_context);
  // WebView2 calls its handlers on the thread that created it, which must be an STA.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) {
    win32::startup_panic("error while running the application: COM cannot be started (" +
                         win32::hresult_text(com) + ")");
  }
  auto queue = win32::WindowQueue::create();
  if (!queue) win32::startup_panic("error while running the application: " + queue.error());
  Extensions extensions = make_extensions(context);
  win32::RunningShell shell(std::move(context), std::move(extensions), setup_, commands_, **queue);
  run_guarded([&] {
    if (auto started = shell.start(win32::installed_runtime_search()); !started) {
      win32::startup_panic("Failed to setup app: " + started.error());
    }
  });
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::fflush(nullptr);
  // Task threads may still be running: end without running static destructors under them.
  platform::exit_immediately(shell.exit_code());
}

}  // namespace pallund::shell
