/*
 * Builds the top-level window and its web view. Config flags become GTK window properties, and
 * signals pin zoom at 100 %, refuse maximising, swallow file drops and let the page close its
 * window. A WidgetOwner holds the window from its creation, so an early failure destroys it. The
 * container add sinks the view into the window, which keeps it for as long as the window lives.
 */
#include "shell/gtk/main_window.hpp"

#include "common/panic.hpp"
#include "shell/gtk/navigation_policy.hpp"

namespace pallund::gtk {
namespace {

void set_icon(GtkWindow* window, const shell::WindowIconPixels& icon) {
  // Both sizes are widened to size_t before multiplying, so large dimensions cannot overflow int.
  // For example, a 32 by 32 icon needs 32*32*4 = 4096 bytes of RGBA.
  const auto expected = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4;
  // A buffer of any other size, or a non-positive dimension, leaves the window without an icon
  // instead of failing.
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected) return;
  // Rows are tightly packed at four bytes per pixel with alpha, so the rowstride is width * 4.
  auto pixbuf = GObjectRef<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                               icon.height, icon.width * 4, nullptr, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
}

// Page zoom stays at 100 %: whatever changes it (keyboard, wheel) is undone.
void on_zoom_changed(WebKitWebView* view, GParamSpec*, gpointer) {
  if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer) {
  // Returning TRUE for Ctrl+wheel stops the event before the view turns it into zoom. Plain
  // scrolling is passed on.
  return (event->state & GDK_CONTROL_MASK) != 0;
}

// Not maximizable: a maximise request from the window manager is turned back.
gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
  if (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED)
    gtk_window_unmaximize(GTK_WINDOW(widget));
  // FALSE lets other handlers still see the state change.
  return FALSE;
}

// Files dropped on the window are accepted and dropped by the shell; the page never sees them.
void on_drag_data(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData*, guint,
                  guint time, gpointer) {
  // Reports the drop as unsuccessful and asks the source not to delete anything.
  gtk_drag_finish(drag, FALSE, FALSE, time);
}

void take_file_drops(GtkWidget* window, GtkWidget* view) {
  // The view's own drop target is removed, so the window receives dropped URI lists instead of
  // WebKit.
  gtk_drag_dest_unset(view);
  static const GtkTargetEntry kUris[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, kUris, 1, GDK_ACTION_COPY);
  g_signal_connect(window, "drag-data-received", G_CALLBACK(on_drag_data), nullptr);
}

void on_close_requested(WebKitWebView* view, gpointer) {
  // Reached when the page calls window.close(). The top level is checked because a view that is
  // not inside a window has no window to destroy.
  if (GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view)); GTK_IS_WINDOW(top)) {
    gtk_widget_destroy(top);
  }
}

}  // namespace

Result<MainWindow> create_main_window(const shell::WindowConfig& config, const WebViewParts& parts,
                                      const shell::WindowIconPixels& icon) {
  WidgetOwner owner(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* window = owner.get();
  if (!window) return fail("the window could not be created");
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  gtk_window_set_deletable(GTK_WINDOW(window), config.closable);
  if (config.centered) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  if (!config.maximizable) {
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), nullptr);
  }
  set_icon(GTK_WINDOW(window), icon);

  auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  // With developer extras off, the inspector cannot be opened in this view.
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", parts.context,
                                            "user-content-manager", parts.content, "settings",
                                            settings.get(), "is-controlled-by-automation",
                                            parts.automation ? TRUE : FALSE, nullptr));
  // Returning here destroys the window through its owner.
  if (!view) return fail("the web view could not be created");
  // A window that cannot be resized takes the size its content asks for.
  gtk_widget_set_size_request(view, config.width, config.height);
  // For a resizable window this is the starting size, and the size request above keeps the window
  // from shrinking below the configured size.
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  g_signal_connect(view, "notify::zoom-level", G_CALLBACK(on_zoom_changed), nullptr);
  g_signal_connect(view, "scroll-event", G_CALLBACK(on_scroll), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_close_requested), nullptr);
  // Connected before any page is loaded, so the first navigation is already checked.
  keep_to_local_origin(WEBKIT_WEB_VIEW(view));
  take_file_drops(window, view);
  gtk_container_add(GTK_CONTAINER(window), view);
  // The view pointer is not owned here. It stays valid only while the window that holds it exists.
  return MainWindow{std::move(owner), WEBKIT_WEB_VIEW(view)};
}

}  // namespace pallund::gtk
