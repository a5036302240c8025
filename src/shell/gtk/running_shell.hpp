#pragma once
// The application while its event loop runs: the context, the window "main", its page bridge
// and the handle that commands receive.

#include <memory>

#include "shell/builder.hpp"
#include "shell/gtk/gobject_owner.hpp"
#include "shell/gtk/gtk_app_handle.hpp"
#include "shell/gtk/main_window.hpp"
#include "shell/gtk/page_bridge.hpp"

namespace pallund::gtk {

class RunningShell {
 public:
  RunningShell(shell::AppContext context, shell::Extensions extensions, shell::SetupHook setup,
               shell::CommandHandler commands);
  RunningShell(const RunningShell&) = delete;
  RunningShell& operator=(const RunningShell&) = delete;
  ~RunningShell();

  // On the running loop: creates the window and its web view, serves the assets, loads the page,
  // then calls the setup hook; the page's calls are handled only after that.
  Status start();

  int exit_code() const { return exit_code_; }

 private:
  void quit(int code);
  GtkWindow* dialog_owner() const;
  static void on_window_destroyed(GtkWidget*, gpointer self);

  // Declared first, released last: the view and the page bridge need the web context.
  GObjectRef<WebKitWebContext> web_;
  shell::AppContext context_;
  shell::Extensions extensions_;
  shell::SetupHook setup_;
  std::shared_ptr<shell::EventRegistry> registry_;
  PageBridge page_;
  std::shared_ptr<GtkAppHandle> app_;
  std::unique_ptr<shell::Bridge> bridge_;
  MainWindow main_;
  bool window_destroyed_ = false;
  bool quitting_ = false;
  int exit_code_ = 0;
};

}  // namespace pallund::gtk
