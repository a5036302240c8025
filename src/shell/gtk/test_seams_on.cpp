#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "shell/gtk/test_seams.hpp"

namespace pallund::gtk {
namespace {

const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

const char* kind_name(shell::MessageKind kind) {
  switch (kind) {
    case shell::MessageKind::Warning:
      return "warning";
    case shell::MessageKind::Error:
      return "error";
    case shell::MessageKind::Info:
      break;
  }
  return "info";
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
  std::sscanf(automation->version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), automation);
}

}  // namespace

// PALLUND_TEST_FOLDER_CHOICE: the folder every choice returns.
std::optional<std::optional<std::string>> folder_choice_for_test() {
  if (const char* folder = env("PALLUND_TEST_FOLDER_CHOICE")) {
    return std::optional<std::string>(folder);
  }
  return std::nullopt;
}

// PALLUND_TEST_AUTOCLOSE_DIALOGS=1 closes message boxes at once; PALLUND_TEST_DIALOG_LOG names a
// file that gets one JSON line per box, with the title of the window it belongs to.
bool answer_message_for_test(const shell::MessageDialog& dialog, GtkWindow* owner) {
  const char* autoclose = env("PALLUND_TEST_AUTOCLOSE_DIALOGS");
  if (!autoclose || std::string(autoclose) != "1") return false;
  if (const char* log = env("PALLUND_TEST_DIALOG_LOG")) {
    std::ofstream out(log, std::ios::app);
    const char* owner_title = owner ? gtk_window_get_title(owner) : nullptr;
    Json line{{"title", dialog.title},
              {"text", dialog.text},
              {"kind", kind_name(dialog.kind)},
              {"owner", owner_title ? Json(owner_title) : Json(nullptr)}};
    out << line.dump() << "\n";
  }
  return true;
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
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started), automation,
      [](gpointer data, GClosure*) { delete static_cast<Automation*>(data); }, GConnectFlags{});
}

}  // namespace pallund::gtk
