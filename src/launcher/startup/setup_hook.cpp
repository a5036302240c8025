/*
 * Builds the start-up environment from the real OS version query and immediate exit. setup_app
 * receives that environment as a parameter instead of calling the platform itself.
 */
#include "launcher/startup/setup_hook.hpp"

#include "common/panic.hpp"
#include "launcher/log/error_log.hpp"
#include "platform/os_version.hpp"
#include "platform/process_exit.hpp"

namespace pallund::startup {

SetupEnvironment system_setup_environment() {
  return {[] {
            auto v = platform::os_version();
            return WindowsVersion{v.major, v.minor, v.pack, v.build};
          },
          [](int code) { platform::exit_immediately(code); }};
}

void setup_app(const shell::AppHandle& app, const SetupEnvironment& environment) {
  // The panic record is installed only when the log path resolves; otherwise start-up goes on
  // without it.
  if (auto path = log::report_log_path(app)) {
    // The path is captured by value, so the hook keeps its own copy.
    set_panic_hook([held = *path](const PanicInfo& failure) { log::log_panic(held, failure); });
    install_terminate_handler();
  }
  const WindowsVersion running = environment.query_version();
  if (is_supported(running)) return;
  log::log_error(app, refusal_log_message(running));
  app.show_message({kRefusalTitle, kRefusalText, shell::MessageKind::Info});
  environment.exit_now(1);
}

}  // namespace pallund::startup
