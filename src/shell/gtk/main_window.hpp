#pragma once
// The window "main" and its web view, made from the window entry of the context.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "common/result.hpp"
#include "shell/app_context.hpp"

namespace pallund::gtk {

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

struct WebViewParts {
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool automation = false;  // the driver controls the view
};

// Creates the window with its web view (not yet shown, no page loaded).
Result<MainWindow> create_main_window(const shell::WindowConfig& config, const WebViewParts& parts,
                                      const shell::WindowIconPixels& icon);

}  // namespace pallund::gtk
