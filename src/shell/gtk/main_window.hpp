#pragma once
// The window "main" and its web view, made from the window entry of the context.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "common/result.hpp"
#include "shell/app_context.hpp"
#include "shell/gtk/gobject_owner.hpp"

namespace pallund::gtk {

struct MainWindow {
  WidgetOwner window;
  WebKitWebView* view = nullptr;  // held by the window
};

struct WebViewParts {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool automation = false;  // the driver controls the view
};

// Creates the window with its web view (not yet shown, no page loaded); the view shows only pages
// of the local origin.
Result<MainWindow> create_main_window(const shell::WindowConfig& config, const WebViewParts& parts,
                                      const shell::WindowIconPixels& icon);

}  // namespace pallund::gtk
