/*
 * Copies the built app configuration into the shell's context field by field, failing only when
 * the configuration itself cannot be built.
 */
#include "app/shell_context.hpp"

#include "config/app_context.hpp"
#include "config/permissions.hpp"

namespace pallund::app {

Result<shell::AppContext> make_shell_context(shell::AssetSet assets) {
  auto context = config::build_app_context(assets);
  // The build error is passed up unchanged and nothing is copied.
  if (!context) return fail(std::move(context).error());
  const config::WindowEntry& window = context->window;
  shell::AppContext shell_context;
  shell_context.product_name = context->product_name;
  shell_context.identifier = context->identifier;
  shell_context.version = context->version;
  shell_context.window.label = window.label;
  shell_context.window.title = window.title;
  shell_context.window.page = window.page;
  // The configured sizes are converted to the int the shell's window uses.
  shell_context.window.width = static_cast<int>(window.width);
  shell_context.window.height = static_cast<int>(window.height);
  shell_context.window.centered = window.centered;
  shell_context.window.resizable = window.resizable;
  shell_context.window.maximizable = window.maximizable;
  shell_context.window.minimizable = window.minimizable;
  shell_context.window.closable = window.closable;
  shell_context.assets = context->assets;
  const config::WindowIcon& icon = context->default_window_icon;
  // The icon's RGBA bytes go with its width and height, also as int.
  shell_context.window_icon = {icon.rgba, static_cast<int>(icon.width),
                               static_cast<int>(icon.height)};
  shell_context.extension_settings = context->extension_settings;
  // The function itself is stored, not a result, so permissions are decided each time the shell
  // calls it.
  shell_context.permitted = config::operation_allowed;
  return shell_context;
}

}  // namespace pallund::app
