#include "app/run.hpp"

#include "app/dispatcher.hpp"
#include "app/embedded_assets.hpp"
#include "app/make_extensions.hpp"
#include "app/shell_context.hpp"
#include "app/start_up.hpp"
#include "extensions/package_install.hpp"
#include "shell/builder.hpp"
#include "shell/task_runtime.hpp"

namespace pallund::app {

void run() {
  shell::Builder builder;
  // Extensions, in this order: self-updater, opener, native dialogs, deep links; each is made
  // from the context once the context thread has built it.
  for (auto& factory : extension_factories()) builder.plugin(std::move(factory));
  builder.setup([](const shell::AppHandle& app) {
    start_up(app, startup::system_setup_environment());
    shell::spawn_task([] { extensions::remove_stale_update_packages(); });
  });
  builder.invoke_handler(command_handler(configured_transfer_settings()));
  builder.run([] { return make_shell_context(embedded_assets()); });
}

}  // namespace pallund::app
