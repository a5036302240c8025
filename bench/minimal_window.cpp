// The smallest WebKitGTK window that runs the launcher's page: one 1280x720 window, the page's
// files served from a folder under a secure scheme, and a bridge that answers every command at
// once (has_flag with false, everything else with null). The start-up benchmark compares the
// launcher with it. WebDriver may drive it, as it drives the launcher's automation build.
//
//   minimal-window ASSET_DIR

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

// The asset folder from the command line; serve joins each request path onto it, so it is set
// before the first page load.
std::string g_assets;
// The single view; on_create_web_view hands it back to automation sessions, so WebDriver drives
// the window that main built rather than a new one.
WebKitWebView* g_view = nullptr;

// Injected before the page's scripts: invoke posts {name, args} to the "shell" handler and yields
// the reply's promise, with args defaulting to {} when null or undefined; listen resolves to an
// unlisten function that does nothing, so no event ever reaches the page.
const char* kBridge = R"js(
(() => {
  const post = (message) => window.webkit.messageHandlers.shell.postMessage(message);
  window.__shell = Object.freeze({
    invoke: (name, args) => post({ name, args: args ?? {} }),
    listen: () => Promise.resolve(() => Promise.resolve()),
    platform: Object.freeze({ os: 'linux', separator: '/', defaultInstallPath: '/tmp/Pallund' }),
  });
})();
)js";

// Maps a bench-app request onto a file under g_assets, falling back to index.html whenever the
// first file cannot be read, so any unknown route gets the page.
void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  // An empty path, "/" or any path containing ".." is served as the page, e.g. "/../x.js" becomes
  // "/index.html".
  if (path.empty() || path == "/" || path.find("..") != std::string::npos) path = "/index.html";
  gchar* contents = nullptr;
  gsize size = 0;
  std::string file = g_assets + path;
  if (!g_file_get_contents(file.c_str(), &contents, &size, nullptr)) {
    file = g_assets + "/index.html";
    g_file_get_contents(file.c_str(), &contents, &size, nullptr);
  }
  gboolean uncertain = FALSE;
  // The type is guessed from the file name alone (no data is passed), so the extension decides it.
  gchar* type = g_content_type_guess(file.c_str(), nullptr, 0, &uncertain);
  gchar* mime = g_content_type_get_mime_type(type);
  // Scripts are always sent as text/javascript, whatever the content-type database says for .js,
  // so the page's scripts are accepted as JavaScript.
  if (g_str_has_suffix(file.c_str(), ".js")) {
    g_free(mime);
    mime = g_strdup("text/javascript");
  }
  // The stream takes the file contents and frees them with g_free when it goes; the unref below
  // drops only this function's reference after WebKit has the stream.
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, size, g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), mime);
  g_object_unref(stream);
  g_free(mime);
  g_free(type);
}

// Answers each message at once: has_flag gets false, every other name gets null, and returning
// TRUE tells WebKit the message was handled.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
  // A message without a name property converts to the text "undefined", which is not has_flag, so
  // it is answered with null.
  JSCValue* name = jsc_value_object_get_property(message, "name");
  gchar* text = jsc_value_to_string(name);
  JSCContext* context = jsc_value_get_context(message);
  JSCValue* answer = g_str_equal(text, "has_flag") ? jsc_value_new_boolean(context, FALSE)
                                                   : jsc_value_new_null(context);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  g_free(text);
  g_object_unref(name);
  return TRUE;
}

// Every automation request for a new view gets the existing one.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer) {
  return g_view;
}

// Gives each automation session the application name and version 1.0.0 that WebDriver reports,
// then routes its view requests to on_create_web_view.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "minimal-window");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: minimal-window ASSET_DIR\n");
    return 2;
  }
  g_assets = argv[1];
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bench-app", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bench-app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench-app");
  // Automation is turned on only when WEBKIT_INSPECTOR_SERVER is set; the same test marks the view
  // as automation-controlled below, so the two always agree.
  if (g_getenv("WEBKIT_INSPECTOR_SERVER")) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The handler name matches window.webkit.messageHandlers.shell in kBridge; the null world is the
  // page's default one.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "shell", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::shell", G_CALLBACK(on_message),
                   nullptr);
  // Top frame only, at document start, so window.__shell exists before any of the page's own
  // scripts run.
  WebKitUserScript* script =
      webkit_user_script_new(kBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  g_view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
      "is-controlled-by-automation", g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  // A fixed 1280x720 window, so each start-up run lays out the same page size.
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_view));
  // Closing the window ends gtk_main, and main then returns 0.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(g_view, "bench-app://localhost/index.html");
  gtk_main();
  return 0;
}
