#pragma once
// The application handle of the window "main": resolver, events to its page, exit, opener and
// native dialogs. Every method may be called from any thread.

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "shell/app_handle.hpp"
#include "shell/event_extension.hpp"
#include "shell/gtk/page_bridge.hpp"

namespace pallund::gtk {

class GtkAppHandle final : public shell::AppHandle {
 public:
  // `exit` runs on the main thread; `owner` gives the window dialogs belong to (may be null).
  GtkAppHandle(std::string identifier, std::shared_ptr<shell::EventRegistry> registry,
               PageBridge& page, std::function<void(int)> exit, std::function<GtkWindow*()> owner);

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
  PageBridge& page_;
  std::function<void(int)> exit_;
  std::function<GtkWindow*()> owner_;
};

}  // namespace pallund::gtk
