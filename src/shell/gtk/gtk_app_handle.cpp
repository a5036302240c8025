/*
 * Implements the application handle by forwarding each request to a platform helper, the page
 * bridge or the main loop. Directory lookups and the opener run on the calling thread. Exit and
 * the native dialogs are moved onto the GTK main loop, and for dialogs the calling thread blocks
 * until the user answers.
 */
#include "shell/gtk/gtk_app_handle.hpp"

#include <future>

#include "platform/app_dirs.hpp"
#include "platform/opener.hpp"
#include "shell/gtk/main_queue.hpp"
#include "shell/gtk/native_dialogs.hpp"

namespace pallund::gtk {
namespace {

// Dialogs are GTK widgets: a worker thread hands them to the main loop and waits for the answer.
template <typename T>
T on_main_and_wait(std::function<T()> work) {
  // On the main thread the work runs inline, because posting it and then blocking on the future
  // would wait for a loop that cannot turn.
  if (on_main_thread()) return work();
  // The promise sits behind a shared pointer because std::function needs a copyable callable, and
  // std::promise can only be moved.
  auto answer = std::make_shared<std::promise<T>>();
  auto future = answer->get_future();
  post_to_main([answer, work = std::move(work)] { answer->set_value(work()); });
  return future.get();
}

}  // namespace

GtkAppHandle::GtkAppHandle(std::string identifier, std::shared_ptr<shell::EventRegistry> registry,
                           PageBridge& page, std::function<void(int)> exit,
                           std::function<GtkWindow*()> owner)
    : identifier_(std::move(identifier)),
      registry_(std::move(registry)),
      page_(page),
      exit_(std::move(exit)),
      owner_(std::move(owner)) {}

Result<std::filesystem::path> GtkAppHandle::app_data_dir() const {
  return platform::resolve_app_dir(platform::AppDir::Data, identifier_);
}

Result<std::filesystem::path> GtkAppHandle::app_cache_dir() const {
  return platform::resolve_app_dir(platform::AppDir::Cache, identifier_);
}

void GtkAppHandle::send_event(const std::string& event, const JsonText& payload) const {
  if (registry_->has_listeners(event)) page_.send_event(event, payload);
}

void GtkAppHandle::request_exit(int code) const {
  // Posted even from the main thread, so exit runs from the loop after the current callback and
  // behind any work queued before it.
  post_to_main([exit = exit_, code] { exit(code); });
}

Status GtkAppHandle::open_with_system(const std::string& path_or_url) const {
  return platform::open_with_default_handler(path_or_url);
}

Status GtkAppHandle::reveal_in_file_manager(const std::string& path) const {
  return platform::reveal_in_file_manager(path);
}

void GtkAppHandle::show_message(const shell::MessageDialog& dialog) const {
  // The bool is a placeholder because set_value(work()) cannot take a void result. Capturing by
  // reference is valid because the caller waits until the work has run.
  on_main_and_wait<bool>([&] {
    run_message_dialog(dialog, owner_ ? owner_() : nullptr);
    return true;
  });
}

std::optional<std::string> GtkAppHandle::choose_folder(const std::string& title) const {
  return on_main_and_wait<std::optional<std::string>>(
      [&] { return run_folder_dialog(title, owner_ ? owner_() : nullptr); });
}

}  // namespace pallund::gtk
