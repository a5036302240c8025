#pragma once
// The one window of the application: the properties the shell sets. Everything else about it
// (decorations, task bar button, shadow, theme, ...) is the system's default.

#include <string>

namespace pallund::config {

struct WindowEntry {
  std::string label = "main";
  std::string page = "index.html";  // in the embedded assets, not an outside address
  std::string title = "Pallund Launcher";
  double width = 1280.0;  // logical pixels; no minimum or maximum size
  double height = 720.0;
  bool centered = true;  // no fixed position
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = true;
  bool closable = true;
};

}  // namespace pallund::config
