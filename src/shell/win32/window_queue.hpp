#pragma once
// The one way onto the window's thread: work posted from any thread runs there, in posting order,
// through a message-only window. A modal loop on that thread (a message box) keeps it running.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "common/result.hpp"

namespace pallund::win32 {

class WindowQueue {
 public:
  // On the window's thread, before its message loop runs.
  static Result<std::unique_ptr<WindowQueue>> create();
  ~WindowQueue();
  WindowQueue(const WindowQueue&) = delete;
  WindowQueue& operator=(const WindowQueue&) = delete;

  bool on_window_thread() const { return GetCurrentThreadId() == thread_; }

  // Queues `work` behind everything posted before it; an exception from it becomes a panic.
  // Work posted after the queue's window is gone is dropped.
  void post(std::function<void()> work);

 private:
  WindowQueue() = default;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_next();

  HWND window_ = nullptr;
  DWORD thread_ = 0;
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
  bool signalled_ = false;
};

}  // namespace pallund::win32
