/*
 * Writes report.log entries. The path comes from the app data folder, append_log_line creates
 * missing folders and appends one formatted entry, and the ERROR and PANIC helpers drop every
 * failure.
 */
#include "launcher/log/error_log.hpp"

#include <chrono>
#include <system_error>

#include "common/line_escape.hpp"
#include "files/folders.hpp"
#include "launcher/log/log_format.hpp"
#include "platform/append_file.hpp"
#include "platform/os_error.hpp"

namespace pallund::log {

Result<std::filesystem::path> report_log_path(const shell::AppHandle& app) {
  auto dir = app.app_data_dir();
  if (!dir) return fail(dir.error());
  return *dir / "report.log";
}

Status append_log_line(const std::filesystem::path& path, std::string_view level,
                       std::string_view message) {
  if (path.has_parent_path()) {
    if (auto created = files::create_folders(path.parent_path()); !created) return created;
  }
  // The entry is built inside the callable, so its timestamp is taken only when append_file
  // invokes it.
  return platform::append_file(path, [&] {
    return format_entry(millis_since_epoch(std::chrono::system_clock::now()), level, message);
  });
}

void log_error(const shell::AppHandle& app, const std::string& message) {
  auto path = report_log_path(app);
  // Without an app data folder there is nowhere to log, so the message is lost.
  if (!path) return;
  (void)append_log_line(*path, "ERROR", text::escape_line(message));
}

std::string panic_message(const PanicInfo& failure) {
  std::string message = "panicked at " + failure.file + ":" + std::to_string(failure.line) + ":" +
                        std::to_string(failure.column);
  if (failure.text) message += ":\n" + *failure.text;
  return message;
}

void log_panic(const std::filesystem::path& path, const PanicInfo& failure) {
  (void)append_log_line(path, "PANIC", panic_message(failure));
}

}  // namespace pallund::log
