#pragma once
// The window "main", made from the window entry of the context: its title, a client area of the
// entry's size in logical pixels, centred on the work area, not resizable and not maximizable
// when the entry says so, and the context's icon.

#include <windows.h>

#include <functional>
#include <memory>

#include "common/result.hpp"
#include "shell/app_context.hpp"

namespace pallund::win32 {

struct WindowEvents {
  std::function<void(RECT client)> resized;
  std::function<void()> moved;  // while the window is dragged and once it is in place
  std::function<void()> focused;
  std::function<void()> destroyed;
};

class MainWindow {
 public:
  // Creates the window, not yet shown. `events` are called on the window's thread.
  static Result<std::unique_ptr<MainWindow>> create(const shell::WindowConfig& config,
                                                    const shell::WindowIconPixels& icon,
                                                    WindowEvents events);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND handle() const { return window_; }
  RECT client_area() const;
  void show();

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  MainWindow() = default;

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  WindowEvents events_;
};

// The window style for the entry: caption and system menu always, a sizing frame and the
// maximise box only where the entry allows them.
DWORD window_style(const shell::WindowConfig& config);

// The outer rectangle of a window whose client area is `width` x `height`, centred in `work`.
RECT centred_frame(int width, int height, DWORD style, RECT work);

// An icon from straight-alpha RGBA pixels; null when the pixels do not make one.
HICON icon_from_pixels(const shell::WindowIconPixels& icon);

}  // namespace pallund::win32
