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
  init_main_queue();
  app_ = std::make_shared<GtkAppHandle>(
      context_.identifier, registry_, page_, [this](int code) { quit(code); },
      [this] { return main_.window; });
  extensions_.push_back(std::make_unique<shell::EventExtension>(registry_));
  bridge_ =
      std::make_unique<shell::Bridge>(app_, std::move(commands), extensions_, context_.permitted);
}

Status RunningShell::start() {
  WebKitWebContext* web = webkit_web_context_new();
  const bool automation = started_by_automation();
  if (automation) allow_automation(web, context_, [this] { return main_.view; });

  auto created = create_main_window(context_.window, {web, page_.content_manager(), automation},
                                    context_.window_icon);
  if (!created) return fail(created.error());
  main_ = *created;
  g_signal_connect(main_.window, "destroy", G_CALLBACK(on_window_destroyed), this);
  page_.attach(main_.view, bridge_.get());

  if (auto served = serve_assets(web, context_.assets); !served) return served;
  // The index page opens at the origin's root (answered with index.html), the router's "/".
  const std::string& page = context_.window.page;
  webkit_web_view_load_uri(main_.view, shell::local_url(page == "index.html" ? "" : page).c_str());
  gtk_widget_show_all(GTK_WIDGET(main_.window));

  if (setup_) setup_(*app_);
  page_.open();
  return {};
}

void RunningShell::quit(int code) {
  if (quitting_) return;
  quitting_ = true;
  exit_code_ = code;
  gtk_main_quit();
}

// Closing the window ends the application normally.
void RunningShell::on_window_destroyed(GtkWidget*, gpointer self) {
  auto* shell = static_cast<RunningShell*>(self);
  shell->main_ = {};
  shell->quit(0);
}

}  // namespace pallund::gtk
