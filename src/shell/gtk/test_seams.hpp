#pragma once
// Answers that test builds give in place of a person at the screen. The normal build links the
// variant that answers nothing, so none of this exists in the shipped program.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/app_context.hpp"
#include "shell/app_handle.hpp"

namespace pallund::gtk {

// The folder a test chose, when one is set.
std::optional<std::optional<std::string>> folder_choice_for_test();

// True when a test closes message boxes at once (after recording their text and owner window).
bool answer_message_for_test(const shell::MessageDialog& dialog, GtkWindow* owner);

// True when a test lets the window show pages of other origins, to attack the bridge from them.
bool foreign_pages_allowed_for_test();

// Whether a WebDriver session started this process.
bool started_by_automation();

// Lets the driver take over the context's one web view.
void allow_automation(WebKitWebContext* context, const shell::AppContext& app,
                      std::function<WebKitWebView*()> view);

}  // namespace pallund::gtk
