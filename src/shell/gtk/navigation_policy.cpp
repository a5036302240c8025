#include "shell/gtk/navigation_policy.hpp"

#include "shell/gtk/test_seams.hpp"
#include "shell/local_origin.hpp"

namespace pallund::gtk {
namespace {

bool is_foreign_main_document(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  const char* uri =
      webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  return !uri || !shell::is_local_origin(uri);
}

// Decided on the response: only then does WebKit tell whether a load is the main frame's.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      if (is_foreign_main_document(WEBKIT_RESPONSE_POLICY_DECISION(decision)) &&
          !foreign_pages_allowed_for_test()) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      break;
  }
  return FALSE;
}

// A main-frame load of another origin that fails gets no error page in place of the launcher's.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer) {
  return uri && !shell::is_local_origin(uri) && !foreign_pages_allowed_for_test();
}

}  // namespace

void keep_to_local_origin(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
}

}  // namespace pallund::gtk
