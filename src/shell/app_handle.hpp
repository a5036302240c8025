#pragma once
// The handle of the running application that every host command receives. The shell derives it
// from the calling window; the page can never supply it.

#include <filesystem>
#include <optional>
#include <string>

#include "common/json.hpp"
#include "common/json_text.hpp"
#include "common/result.hpp"

namespace pallund::shell {

enum class MessageKind { Info, Warning, Error };

struct MessageDialog {
  std::string title;
  std::string text;
  MessageKind kind = MessageKind::Info;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The path resolver: app data and app cache folders, named by the application identifier.
  virtual Result<std::filesystem::path> app_data_dir() const = 0;
  virtual Result<std::filesystem::path> app_cache_dir() const = 0;

  // Sends `payload` to every listener of `event` on the page. Safe from any thread; events and
  // replies of one thread reach the page in the order they were sent. A name the shell does not
  // take is refused.
  Status emit(const std::string& event, const Json& payload) const;
  Status emit(const std::string& event, const JsonText& payload) const;

  // Asks the application to end with `code`; returns at once.
  virtual void request_exit(int code) const = 0;

  // The opener: shows a path or URL with the system's default handler without waiting for it.
  virtual Status open_with_system(const std::string& path_or_url) const = 0;

  // The opener: shows the entry at `path` selected in the system's file manager.
  virtual Status reveal_in_file_manager(const std::string& path) const = 0;

  // The native message box; returns once the user has closed it.
  virtual void show_message(const MessageDialog& dialog) const = 0;

  // The native folder choice (one folder); none when the user cancels.
  virtual std::optional<std::string> choose_folder(const std::string& title) const = 0;

 protected:
  // `event` is a name the shell takes.
  virtual void send_event(const std::string& event, const JsonText& payload) const = 0;
};

}  // namespace pallund::shell
