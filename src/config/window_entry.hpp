#pragma once
// The one window of the application, with every property its entry sets.

#include <optional>
#include <string>

namespace pallund::config {

struct WindowEntry {
  std::string label = "main";
  bool create_at_start = true;
  std::string page = "index.html";  // in the embedded assets, not an outside address
  std::string title = "Pallund Launcher";
  double width = 1280.0;  // logical pixels
  double height = 720.0;
  std::optional<double> min_width, min_height, max_width, max_height;  // none
  bool centered = true;                                                // no fixed position
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;  // the system's title bar and frame
  bool visible = true;
  bool focused = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool transparent = false;
  bool shadow = true;
  bool content_protected = false;
  std::optional<std::string> theme;  // none: follows the system
  bool zoom_hotkeys = false;         // keyboard and mouse-wheel page zoom
  bool browser_extensions = false;
  bool incognito = false;
  bool scripts_enabled = true;
  bool shell_takes_file_drops = true;  // drops go to the shell, not to the page
  bool https_origin = false;           // the local origin is served under "http"
  // Left to the web view's defaults: user agent, background colour and throttling, developer
  // tools, browsing-data folder, parent window, proxy, extra browser arguments.
};

}  // namespace pallund::config
