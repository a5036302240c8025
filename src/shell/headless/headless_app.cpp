/*
 * Stands in for the windowed application: each AppHandle call is recorded under one mutex instead
 * of reaching the desktop, and the accessors return copies of those lists. Data and cache folders
 * are still resolved from the identifier. invoke_and_wait_text and invoke_and_wait push one call
 * through a bridge and block the calling thread until its reply arrives.
 */
#include "shell/headless/headless_app.hpp"

#include <future>

#include "platform/app_dirs.hpp"

namespace pallund::shell {

HeadlessApp::HeadlessApp(std::string identifier) : identifier_(std::move(identifier)) {}

Result<std::filesystem::path> HeadlessApp::app_data_dir() const {
  return platform::resolve_app_dir(platform::AppDir::Data, identifier_);
}

Result<std::filesystem::path> HeadlessApp::app_cache_dir() const {
  return platform::resolve_app_dir(platform::AppDir::Cache, identifier_);
}

// Recorded events are read back as the page would read them.
void HeadlessApp::send_event(const std::string& event, const JsonText& payload) const {
  // The listener is copied under the lock and called after it is released, so a listener that
  // calls back into this object does not deadlock on mutex_. Without a listener, the payload is
  // parsed and stored instead.
  EventListener listener;
  {
    std::lock_guard lock(mutex_);
    if (!listener_) {
      events_.push_back({event, Json::parse(payload.str())});
      return;
    }
    listener = listener_;
  }
  listener(event, payload);
}

void HeadlessApp::request_exit(int code) const {
  std::lock_guard lock(mutex_);
  exit_requests_.push_back(code);
}

Status HeadlessApp::open_with_system(const std::string& path_or_url) const {
  std::lock_guard lock(mutex_);
  opened_.push_back(path_or_url);
  // Always succeeds, because the path is only recorded.
  return {};
}

Status HeadlessApp::reveal_in_file_manager(const std::string& path) const {
  std::lock_guard lock(mutex_);
  revealed_.push_back(path);
  return {};
}

void HeadlessApp::show_message(const MessageDialog& dialog) const {
  std::lock_guard lock(mutex_);
  messages_.push_back(dialog);
}

std::optional<std::string> HeadlessApp::choose_folder(const std::string&) const {
  std::lock_guard lock(mutex_);
  // Every call returns the same choice until set_folder_choice changes it; the title is ignored.
  return folder_choice_;
}

void HeadlessApp::set_folder_choice(std::optional<std::string> choice) {
  std::lock_guard lock(mutex_);
  folder_choice_ = std::move(choice);
}

void HeadlessApp::on_event(EventListener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

std::vector<RecordedEvent> HeadlessApp::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<int> HeadlessApp::exit_requests() const {
  std::lock_guard lock(mutex_);
  return exit_requests_;
}

std::vector<std::string> HeadlessApp::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<std::string> HeadlessApp::revealed() const {
  std::lock_guard lock(mutex_);
  return revealed_;
}

std::vector<MessageDialog> HeadlessApp::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

InvokeAnswer invoke_and_wait_text(const Bridge& bridge, const std::string& name, Json args,
                                  const std::string& window_label, bool local_origin) {
  // The promise is shared with the Reply's sink, which may answer from another thread. The local
  // `answer` keeps the promise alive, so a call the bridge never answers leaves future.get
  // waiting. Reply answers at most once, so set_value runs at most once.
  auto answer = std::make_shared<std::promise<InvokeAnswer>>();
  auto future = answer->get_future();
  Reply reply([answer](bool ok, const JsonText& value) { answer->set_value({ok, value}); });
  bridge.handle({name, std::move(args), window_label, local_origin, reply});
  return future.get();
}

InvokeOutcome invoke_and_wait(const Bridge& bridge, const std::string& name, Json args,
                              const std::string& window_label, bool local_origin) {
  const InvokeAnswer answer =
      invoke_and_wait_text(bridge, name, std::move(args), window_label, local_origin);
  // A rejection's text is a JSON string, so parsing gives back a Json string.
  return {answer.ok, Json::parse(answer.value.str())};
}

}  // namespace pallund::shell
