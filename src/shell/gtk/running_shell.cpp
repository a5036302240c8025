/*
 * Runs the shell. The constructor wires the app handle, the event registry, the page bridge and
 * the command bridge together. start then builds the web context and window, serves the assets,
 * loads the page, runs the setup hook and only then opens the bridge. Exit always goes through
 * quit, whether it comes from the app handle or from the window being destroyed.
 */
#include "shell/gtk/running_shell.hpp"

#include "shell/gtk/asset_scheme.hpp"
#include "shell/gtk/main_queue.hpp"
#include "shell/gtk/test_seams.hpp"
#include "shell/local_origin.hpp"

namespace pallund::gtk {

RunningShell::RunningShell(shell::AppContext context, shell::Extensions extensions,
                           shell::SetupHook setup, shell::CommandHandler commands)
    : context_(std::move(context)),
      extensions_(std::move(extensions)),
      setup_(std::move(setup)),
      registry_(std::make_shared<shell::EventRegistry>()),
      page_(context_.window.label, registry_) {
  // The constructing thread becomes the main thread, so the shell must be built on the GTK thread.
  init_main_queue();
  app_ = std::make_shared<GtkAppHandle>(
      context_.identifier, registry_, page_, [this](int code) { quit(code); },
      [this] { return dialog_owner(); });
  extensions_.push_back(std::make_unique<shell::EventExtension>(registry_));
  bridge_ =
      std::make_unique<shell::Bridge>(app_, std::move(commands), extensions_, context_.permitted);
}

RunningShell::~RunningShell() {
  // Disconnects the handler so that destroying the window later, while members are torn down, does
  // not call on_window_destroyed on this object.
  if (main_.window.get()) g_signal_handlers_disconnect_by_data(main_.window.get(), this);
}

Status RunningShell::start() {
  web_ = GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new());
  const bool automation = started_by_automation();
  if (automation) {
    allow_automation(web_.get(), context_,
                     [this] { return window_destroyed_ ? nullptr : main_.view; });
  }

  auto created = create_main_window(
      context_.window, {web_.get(), page_.content_manager(), automation}, context_.window_icon);
  if (!created) return fail(created.error());
  main_ = std::move(*created);
  g_signal_connect(main_.window.get(), "destroy", G_CALLBACK(on_window_destroyed), this);
  page_.attach(main_.view, bridge_.get());

  // Assets are served before the first load, which requests the local scheme.
  if (auto served = serve_assets(web_.get(), context_.assets); !served) return served;
  // The index page opens at the origin's root (answered with index.html), the router's "/".
  const std::string& page = context_.window.page;
  webkit_web_view_load_uri(main_.view, shell::local_url(page == "index.html" ? "" : page).c_str());
  gtk_widget_show_all(main_.window.get());

  if (setup_) setup_(*app_);
  // The bridge is opened last, so calls the page made early are handled only after the setup hook
  // has run.
  page_.open();
  return {};
}

void RunningShell::quit(int code) {
  if (quitting_) return;
  // Only the first code counts: request_exit(2) followed by closing the window still exits with 2.
  quitting_ = true;
  exit_code_ = code;
  gtk_main_quit();
}

GtkWindow* RunningShell::dialog_owner() const {
  return window_destroyed_ || !main_.window.get() ? nullptr : GTK_WINDOW(main_.window.get());
}

// Closing the window ends the application normally.
void RunningShell::on_window_destroyed(GtkWidget*, gpointer self) {
  auto* shell = static_cast<RunningShell*>(self);
  // Set before quit so that from now on dialog_owner and the automation view lookup return null.
  shell->window_destroyed_ = true;
  shell->quit(0);
}

}  // namespace pallund::gtk
