#pragma once
// The compiled application context: everything the shell needs before the window opens. Built
// once at start-up and never changed afterwards.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/json.hpp"
#include "common/result.hpp"
#include "shell/assets.hpp"
#include "shell/bridge.hpp"

namespace pallund::shell {

struct WindowConfig {
  std::string label = "main";
  std::string title;
  std::string page = "index.html";  // a path in the embedded assets
  int width = 1280;                 // logical pixels
  int height = 720;
  bool centered = true;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = true;
  bool closable = true;
};

// Straight-alpha RGBA, rows from top to bottom; the pixels stay where they are compiled in.
struct WindowIconPixels {
  std::span<const std::uint8_t> rgba;
  int width = 0;
  int height = 0;
};

struct AppContext {
  std::string product_name;
  std::string identifier;  // names the app data and app cache folders
  std::string version;
  WindowConfig window;
  AssetSet assets;
  WindowIconPixels window_icon;  // none when empty
  Json extension_settings = Json::object();
  PermissionCheck permitted;
};

using ContextFactory = std::function<Result<AppContext>()>;

}  // namespace pallund::shell
