/*
 * Every seam here answers nothing: no folder choice, no answered message, no foreign pages, no
 * automation, and allow_automation does nothing.
 */
#include "shell/gtk/test_seams.hpp"

namespace pallund::gtk {

std::optional<std::optional<std::string>> folder_choice_for_test() {
  return std::nullopt;
}

bool answer_message_for_test(const shell::MessageDialog&, GtkWindow*) {
  return false;
}

bool foreign_pages_allowed_for_test() {
  return false;
}

bool started_by_automation() {
  return false;
}

void allow_automation(WebKitWebContext*, const shell::AppContext&,
                      std::function<WebKitWebView*()>) {}

}  // namespace pallund::gtk
