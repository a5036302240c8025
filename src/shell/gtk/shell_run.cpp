// The shell's start-up on GTK: context thread, event loop, window, asset serving, setup hook.

#include <gtk/gtk.h>

#include <cstdio>
#include <optional>

#include "common/panic.hpp"
#include "platform/named_thread.hpp"
#include "platform/process_exit.hpp"
#include "shell/builder.hpp"
#include "shell/gtk/running_shell.hpp"
#include "shell/gtk/startup_failure.hpp"

namespace pallund::shell {
namespace {

// The context factory runs on a thread of its own with this stack, 8 MiB, the size named in the
// panic text below.
constexpr std::size_t kContextStack = std::size_t{8} * 1024 * 1024;
constexpr const char* kContextThreadName = "pallund-context";  // at most 15 characters

// A thread that cannot start panics; a factory that left nothing or an error aborts, with ": " and
// the error text added when there is one.
AppContext build_context(const ContextFactory& make_context) {
  std::optional<Result<AppContext>> built;
  auto started = platform::run_on_named_thread(kContextThreadName, kContextStack,
                                               [&] { built.emplace(make_context()); });
  if (!started) gtk::startup_panic("unable to create thread with 8MiB stack: " + started.error());
  if (!built || !*built) {
    gtk::startup_abort("failed to build the application context" +
                       (built ? ": " + built->error() : std::string()));
  }
  return std::move(**built);
}

}  // namespace

// The context is built before the display is opened, and the extensions are made from it before it
// is moved into the shell.
void Builder::run(const ContextFactory& make_context) {
  AppContext context = build_context(make_context);
  if (!gtk_init_check(nullptr, nullptr)) {
    gtk::startup_panic("error while running the application: the display cannot be opened");
  }
  Extensions extensions = make_extensions(context);
  gtk::RunningShell shell(std::move(context), std::move(extensions), setup_, commands_);
  // start() is queued at high priority so it runs as soon as gtk_main starts the loop; `shell`
  // lives in this frame until gtk_main returns, so the pointer handed over stays valid.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        run_guarded([&] {
          auto started = static_cast<gtk::RunningShell*>(data)->start();
          if (!started) gtk::startup_panic("Failed to setup app: " + started.error());
        });
        return G_SOURCE_REMOVE;
      },
      &shell, nullptr);
  gtk_main();
  const int code = shell.exit_code();
  // Buffered output is written out here, before the process ends without the usual teardown.
  std::fflush(nullptr);
  // Task threads may still be running: end without running static destructors under them.
  platform::exit_immediately(code);
}

}  // namespace pallund::shell
