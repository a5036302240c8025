#include "app/run.hpp"

#include "app/embedded_assets.hpp"
#include "config/app_context.hpp"
#include "launcher/dispatch/dispatcher.hpp"
#include "launcher/startup/setup_hook.hpp"
#include "shell/builder.hpp"
#include "shell/extensions/make_extensions.hpp"

namespace pallund::app {
namespace {

Result<shell::AppContext> make_context() {
  auto context = config::build_app_context(embedded_assets());
  if (!context) return fail(std::move(context).error());
  shell::AppContext shell_context = config::to_shell_context(*context);
  const auto& icon = context->default_window_icon;
  shell_context.window_icon = {icon.rgba, static_cast<int>(icon.width),
                               static_cast<int>(icon.height)};
  return shell_context;
}

}  // namespace

void run() {
  shell::Builder builder;
  // Extensions, in this order: self-updater, opener, native dialogs, deep links. Their settings
  // are compiled-in constants, the same the context thread builds again below.
  if (auto settings = config::build_app_context()) {
    for (auto& extension : shell::make_extensions(*settings)) builder.plugin(std::move(extension));
  }
  builder.setup([](const shell::AppHandle& app) {
    startup::setup_app(app, startup::system_setup_environment());
  });
  builder.invoke_handler(dispatch::dispatch_command);
  builder.run(make_context);
}

}  // namespace pallund::app
