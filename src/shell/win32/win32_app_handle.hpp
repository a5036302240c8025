#pragma once
// The application handle of the window "main": resolver, events to its page, exit, opener and
// native dialogs. Every method may be called from any thread.

#include <windows.h>

#include <functional>
#include <memory>

#include "shell/app_handle.hpp"
#include "shell/event_extension.hpp"
#include "shell/win32/page_link.hpp"
#include "shell/win32/window_queue.hpp"

namespace pallund::win32 {

class Win32AppHandle final : public shell::AppHandle {
 public:
  // `exit` runs on the window's thread; `owner` gives the window dialogs belong to (may be null).
  Win32AppHandle(std::string identifier, std::shared_ptr<shell::EventRegistry> registry,
                 PageLink& page, WindowQueue& queue, std::function<void(int)> exit,
                 std::function<HWND()> owner);

  Result<std::filesystem::path> app_data_dir() const override;
  Result<std::filesystem::path> app_cache_dir() const override;
  void request_exit(int code) const override;
  Status open_with_system(const std::string& path_or_url) const override;
  Status reveal_in_file_manager(const std::string& path) const override;
  void show_message(const shell::MessageDialog& dialog) const override;
  std::optional<std::string> choose_folder(const std::string& title) const override;

 private:
  void send_event(const std::string& event, const JsonText& payload) const override;

  std::string identifier_;
  std::shared_ptr<shell::EventRegistry> registry_;
  PageLink& page_;
  WindowQueue& queue_;
  std::function<void(int)> exit_;
  std::function<HWND()> owner_;
};

}  // namespace pallund::win32
