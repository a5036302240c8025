/*
 * Runs the launcher's setup first, then puts back user data that an interrupted uninstall left
 * aside.
 */
#include "app/start_up.hpp"

#include "client/uninstall/kept_data_recovery.hpp"

namespace pallund::app {

void start_up(const shell::AppHandle& app, const startup::SetupEnvironment& environment) {
  startup::setup_app(app, environment);
  client::restore_kept_user_data_at_start(app);
}

}  // namespace pallund::app
