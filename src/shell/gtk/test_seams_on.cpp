/*
 * Gives test builds their answers: folder choices and message answers come from the shell's test
 * answers, while foreign pages and automation are switched on by environment variables. When the
 * web context starts an automation session, the session is given the product name and version, and
 * every request it makes for a web view returns the view that allow_automation was handed.
 */
#include <cstdio>
#include <cstdlib>

#include "shell/gtk/test_seams.hpp"
#include "shell/test_answers.hpp"

namespace pallund::gtk {
namespace {

// An unset variable and an empty one both count as absent, so callers test only for null.
const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

struct Automation {
  std::string name;
  std::string version;
  std::function<WebKitWebView*()> view;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Automation*>(data)->view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* automation = static_cast<Automation*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, automation->name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Parts the version text does not supply stay zero, e.g. "2.1" gives 2.1.0.
  std::sscanf(automation->version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), automation);
}

}  // namespace

std::optional<std::optional<std::string>> folder_choice_for_test() {
  return shell::folder_choice_from_test();
}

bool answer_message_for_test(const shell::MessageDialog& dialog, GtkWindow* owner) {
  // The test sees the owner window's title, or null when the dialog has no owner.
  return shell::message_answered_by_test(dialog, owner ? gtk_window_get_title(owner) : nullptr);
}

// PALLUND_TEST_ALLOW_FOREIGN_PAGES=1 lets the driver point the window at an outside page.
bool foreign_pages_allowed_for_test() {
  const char* allowed = env("PALLUND_TEST_ALLOW_FOREIGN_PAGES");
  return allowed && std::string(allowed) == "1";
}

// WebKitWebDriver starts the browser with its inspector server address in the environment.
bool started_by_automation() {
  return env("WEBKIT_INSPECTOR_SERVER") != nullptr;
}

void allow_automation(WebKitWebContext* context, const shell::AppContext& app,
                      std::function<WebKitWebView*()> view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Lives as long as the context's handler.
  auto* automation = new Automation{app.product_name, app.version, std::move(view)};
  // The destroy notify deletes the Automation when the handler is disconnected, which is the one
  // place it is freed.
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started), automation,
      [](gpointer data, GClosure*) { delete static_cast<Automation*>(data); }, GConnectFlags{});
}

}  // namespace pallund::gtk
