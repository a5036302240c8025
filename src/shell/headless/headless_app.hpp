#pragma once
// The application without a window: the same resolver, bridge and dispatcher, with events, exit
// requests, opened paths and messages recorded. Tests, benchmarks and launcher-invoke use it.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/bridge.hpp"

namespace pallund::shell {

struct RecordedEvent {
  std::string name;
  Json payload;
};

class HeadlessApp final : public AppHandle {
 public:
  explicit HeadlessApp(std::string identifier);

  Result<std::filesystem::path> app_data_dir() const override;
  Result<std::filesystem::path> app_cache_dir() const override;
  void request_exit(int code) const override;
  Status open_with_system(const std::string& path_or_url) const override;
  Status reveal_in_file_manager(const std::string& path) const override;
  void show_message(const MessageDialog& dialog) const override;
  std::optional<std::string> choose_folder(const std::string& title) const override;

  // The answer the next folder choices give (none: the user cancels).
  void set_folder_choice(std::optional<std::string> choice);

  // Called for every event as it is emitted (from the emitting thread), in place of recording it:
  // a tool that prints events keeps no list of them (a verification sends tens of thousands).
  using EventListener = std::function<void(const std::string& event, const JsonText& payload)>;
  void on_event(EventListener listener);

  std::vector<RecordedEvent> events() const;
  std::vector<int> exit_requests() const;
  std::vector<std::string> opened() const;
  std::vector<std::string> revealed() const;
  std::vector<MessageDialog> messages() const;

 private:
  void send_event(const std::string& event, const JsonText& payload) const override;

  std::string identifier_;
  mutable std::mutex mutex_;
  mutable std::vector<RecordedEvent> events_;
  mutable std::vector<int> exit_requests_;
  mutable std::vector<std::string> opened_;
  mutable std::vector<std::string> revealed_;
  mutable std::vector<MessageDialog> messages_;
  EventListener listener_;
  std::optional<std::string> folder_choice_;
};

struct InvokeOutcome {
  bool ok = false;
  Json value;  // the reply, or the rejection text as a JSON string
};

// The answer as the page receives it, as text.
struct InvokeAnswer {
  bool ok = false;
  JsonText value;
};

// Sends one call through `bridge` as the embedded page in "main" would, and waits for its answer.
InvokeAnswer invoke_and_wait_text(const Bridge& bridge, const std::string& name, Json args,
                                  const std::string& window_label = "main",
                                  bool local_origin = true);
// The same, with the answer read back.
InvokeOutcome invoke_and_wait(const Bridge& bridge, const std::string& name, Json args,
                              const std::string& window_label = "main", bool local_origin = true);

}  // namespace pallund::shell
