#include "shell/win32/window_queue.hpp"

#include <memory>

#include "common/panic.hpp"
#include "shell/win32/message_pointer.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr wchar_t kClassName[] = L"PallundWindowQueue";
constexpr UINT kRunMessage = WM_APP + 1;

HINSTANCE own_module() {
  return GetModuleHandleW(nullptr);
}

}  // namespace

Result<std::unique_ptr<WindowQueue>> WindowQueue::create() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = &WindowQueue::procedure;
  type.hInstance = own_module();
  type.lpszClassName = kClassName;
  // A second queue in one process (tests) finds the class registered already.
  if (!RegisterClassExW(&type) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("the window queue cannot be set up: " + system_message(GetLastError()));
  }
  std::unique_ptr<WindowQueue> queue(new WindowQueue());
  queue->thread_ = GetCurrentThreadId();
  queue->window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   own_module(), nullptr);
  if (!queue->window_) {
    return fail("the window queue cannot be set up: " + system_message(GetLastError()));
  }
  SetWindowLongPtrW(queue->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(queue.get()));
  return queue;
}

WindowQueue::~WindowQueue() {
  std::lock_guard lock(mutex_);
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
}

void WindowQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (!window_) return;
  work_.push_back(std::move(work));
  // At most one run message is pending, so nothing overtakes what came earlier.
  if (!signalled_ && PostMessageW(window_, kRunMessage, 0, 0)) signalled_ = true;
}

// One item per message, and the next message is posted before the item runs: an item that runs
// a modal loop does not hold up the items behind it.
void WindowQueue::run_next() {
  std::function<void()> next;
  {
    std::lock_guard lock(mutex_);
    signalled_ = false;
    if (work_.empty()) return;
    next = std::move(work_.front());
    work_.pop_front();
    if (!work_.empty() && PostMessageW(window_, kRunMessage, 0, 0)) signalled_ = true;
  }
  run_guarded(next);
}

LRESULT CALLBACK WindowQueue::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunMessage) {
    if (auto* queue = message_pointer<WindowQueue>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      queue->run_next();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace pallund::win32
