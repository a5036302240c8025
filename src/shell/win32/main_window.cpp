/*
 * Builds the top-level Win32 window and forwards its messages to the WindowEvents callbacks.
 * Creation registers the class, scales the configured client size by the system DPI, centres the
 * frame on the work area and sets an icon made from RGBA pixels. The window procedure finds its
 * MainWindow through the window's user data. That data is set from the creation parameter at
 * WM_NCCREATE and cleared at WM_DESTROY and in the destructor, so messages outside that span get
 * only the default handling.
 */
#include "shell/win32/main_window.hpp"

#include <vector>

#include "shell/win32/message_pointer.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr wchar_t kClassName[] = L"PallundMainWindow";
// The executable's own icon group, which its resources carry.
constexpr int kExecutableIcon = 32512;

HINSTANCE own_module() {
  return GetModuleHandleW(nullptr);
}

Status register_class() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = &MainWindow::procedure;
  type.hInstance = own_module();
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  type.hIcon = LoadIconW(own_module(), MAKEINTRESOURCEW(kExecutableIcon));
  type.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  type.lpszClassName = kClassName;
  // A class that an earlier create in this process already registered is not an error.
  if (!RegisterClassExW(&type) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("the window class cannot be registered: " + system_message(GetLastError()));
  }
  return {};
}

// GetDpiForSystem would be newer than the oldest Windows 10 the launcher runs on.
int system_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // A missing device context or a non-positive reading falls back to 96, at which MulDiv leaves
  // sizes unchanged.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

DWORD window_style(const shell::WindowConfig& config) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (config.minimizable) style |= WS_MINIMIZEBOX;
  if (config.maximizable) style |= WS_MAXIMIZEBOX;
  if (config.resizable) style |= WS_THICKFRAME;
  return style;
}

RECT centred_frame(int width, int height, DWORD style, RECT work) {
  RECT frame{0, 0, width, height};
  // AdjustWindowRectEx grows the client rectangle by the caption and borders of `style`, giving
  // the outer size that is centred.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const LONG outer_width = frame.right - frame.left;
  const LONG outer_height = frame.bottom - frame.top;
  // A work area smaller than the window keeps the title bar on the screen.
  LONG left = work.left + (work.right - work.left - outer_width) / 2;
  LONG top = work.top + (work.bottom - work.top - outer_height) / 2;
  // With a work area from 0 to 1920 and an outer width of 800, left is 560; an outer width of 2000
  // gives -40, raised to 0.
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  return {left, top, left + outer_width, top + outer_height};
}

HICON icon_from_pixels(const shell::WindowIconPixels& icon) {
  const auto expected =
      static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
  // A buffer that is not exactly width × height × 4 bytes, or a non-positive size, gives no icon,
  // so the copy below stays within both buffers.
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;  // rows from top to bottom
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // These masks lay out each pixel in memory as blue, green, red, alpha, which is why the loop
  // below reorders the bytes.
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  // Red and blue swap places; alpha is copied unchanged. Source bytes 10, 20, 30, 255 become 30,
  // 20, 10, 255.
  for (std::size_t i = 0; i < expected; i += 4) {
    out[i] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i];
    out[i + 3] = icon.rgba[i + 3];
  }
  // With an alpha channel the mask is ignored, but it must exist.
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON made = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded.
  DeleteObject(mask);
  DeleteObject(colour);
  return made;
}

Result<std::unique_ptr<MainWindow>> MainWindow::create(const shell::WindowConfig& config,
                                                       const shell::WindowIconPixels& icon,
                                                       WindowEvents events) {
  if (auto registered = register_class(); !registered) return fail(registered.error());
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<MainWindow> made(new MainWindow());
  // The events are in place before the window exists, because messages sent during CreateWindowExW
  // already reach this object.
  made->events_ = std::move(events);
  const DWORD style = window_style(config);
  // If SystemParametersInfoW fails, the work area stays a rectangle of the client size. The larger
  // outer frame then clamps to its top-left corner.
  RECT work{0, 0, config.width, config.height};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The program is DPI-aware: logical pixels are scaled to the screen's, as the page is.
  const int dpi = system_dpi();
  RECT frame =
      centred_frame(MulDiv(config.width, dpi, 96), MulDiv(config.height, dpi, 96), style, work);
  if (!config.centered) {
    // The system places the window, and only the computed outer size is kept.
    frame = {CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top};
  }
  const std::wstring title = wide(config.title);
  made->window_ = CreateWindowExW(0, kClassName, title.c_str(), style, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, own_module(), made.get());
  if (!made->window_) {
    return fail("the window could not be created: " + system_message(GetLastError()));
  }
  // A null icon leaves the class icon loaded from the executable.
  made->icon_ = icon_from_pixels(icon);
  if (made->icon_) {
    SendMessageW(made->window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made->icon_));
    SendMessageW(made->window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made->icon_));
  }
  return made;
}

MainWindow::~MainWindow() {
  if (window_) {
    // Clearing the user data first keeps WM_DESTROY, sent during DestroyWindow, from reaching this
    // object, so `destroyed` is never called from the destructor.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (icon_) DestroyIcon(icon_);
}

RECT MainWindow::client_area() const {
  RECT client{};
  GetClientRect(window_, &client);
  return client;
}

void MainWindow::show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // User data starts at zero, so any message before WM_NCCREATE finds no object and gets the
  // default handling.
  if (message == WM_NCCREATE) {
    const auto* creating = message_pointer<const CREATESTRUCTW>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating->lpCreateParams));
  }
  auto* self = message_pointer<MainWindow>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self) {
    switch (message) {
      case WM_SIZE:
        // A minimised window's size is not passed on.
        if (wparam != SIZE_MINIMIZED && self->events_.resized) {
          self->events_.resized(self->client_area());
        }
        return 0;
      case WM_MOVE:
      case WM_MOVING:
        if (self->events_.moved) self->events_.moved();
        // WM_MOVING falls through to the default procedure, which leaves the dragged rectangle as
        // the system proposed it.
        if (message == WM_MOVE) return 0;
        break;
      case WM_DPICHANGED: {
        // Moved to a screen of another scale: the size the system suggests keeps the logical size.
        const auto* suggested = message_pointer<const RECT>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_SETFOCUS:
        if (self->events_.focused) self->events_.focused();
        return 0;
      case WM_DESTROY:
        // Later messages such as WM_NCDESTROY then find no object. The null handle also keeps the
        // destructor from destroying the window a second time.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        if (self->events_.destroyed) self->events_.destroyed();
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace pallund::win32
