/*
 * Keeps flags and the last-seen news id as files in the "flags" folder of the app data folder.
 * Every public function first resolves its path through flag_path, which also rejects names that
 * are not one plain file name, and logs each failure to report.log before returning it. The
 * writers create the flags folder and then write the whole file. A flag's presence alone means
 * set, while the news marker holds a decimal id that get_last_seen_news_id trims and parses and
 * has_unread_news compares with the newest id.
 */
#include "launcher/flags/flags.hpp"

#include <cstddef>
#include <system_error>

#include "common/text.hpp"
#include "files/folders.hpp"
#include "launcher/flags/news_marker_parse.hpp"
#include "launcher/log/error_log.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"

namespace pallund::flags {
namespace {

namespace fs = std::filesystem;
using log::log_error;
using platform::io_error_text;

constexpr const char* kMarkerName = "last_seen_news_id";
// Ten digits and the blanks or line ends an editor may put around them.
constexpr std::size_t kMaxMarkerBytes = 4096;

// A NUL would end the name for the system: "accepted_tos\0-no" would set accepted_tos.
bool is_flag_name(const std::string& name) {
  // The length 4 is what puts the NUL into the set; a view built from the literal alone would end
  // before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos;
}

Status create_flags_folder(const fs::path& flag_file) {
  return files::create_folders(flag_file.parent_path());
}

Status write_text(const fs::path& path, std::string_view content) {
  auto written = platform::write_whole_file(path, content);
  if (!written) return fail(io_error_text(written.error()));
  return {};
}

}  // namespace

Result<fs::path> flag_path(const shell::AppHandle& app, const std::string& name) {
  auto dir = app.app_data_dir();
  if (!dir) return fail(dir.error());
  // The app data folder is resolved before the name is checked, so when that folder is unavailable
  // a bad name fails with the folder's error instead.
  if (!is_flag_name(name)) return fail("invalid flag name: \"" + name + "\"");
  return *dir / "flags" / name;
}

Result<bool> has_flag(const shell::AppHandle& app, const std::string& name) {
  auto path = flag_path(app, name);
  if (!path) {
    log_error(app, "has_flag error name=" + name + " error=" + path.error());
    return fail(path.error());
  }
  // Only the entry's presence is asked; its content, "1" from set_flag, is never read.
  return files::has_metadata(*path);
}

Status set_flag(const shell::AppHandle& app, const std::string& name) {
  auto path = flag_path(app, name);
  if (!path) {
    log_error(app, "set_flag flag_path failed name=" + name + " error=" + path.error());
    return fail(path.error());
  }
  if (auto created = create_flags_folder(*path); !created) {
    log_error(app, "set_flag create_dir_all failed name=" + name +
                       " parent=" + path->parent_path().string() + " error=" + created.error());
    return created;
  }
  if (auto written = write_text(*path, "1"); !written) {
    log_error(app, "set_flag write failed name=" + name + " path=" + path->string() +
                       " error=" + written.error());
    return written;
  }
  return {};
}

Result<std::uint32_t> get_last_seen_news_id(const shell::AppHandle& app) {
  auto path = flag_path(app, kMarkerName);
  if (!path) {
    log_error(app, "get_last_seen_news_id flag_path failed error=" + path.error());
    return fail(path.error());
  }
  // A marker that was never written reads as 0, so any nonzero latest id counts as unread.
  if (!files::has_metadata(*path)) return 0u;
  auto content = platform::read_small_file(*path, kMaxMarkerBytes);
  std::string error;
  if (!content) {
    error = io_error_text(content.error());
  } else if (!text::is_valid_utf8(*content)) {
    error = "stream did not contain valid UTF-8";
  }
  if (!error.empty()) {
    log_error(app, "get_last_seen_news_id read failed path=" + path->string() + " error=" + error);
    return fail(error);
  }
  // An empty or all-blank file also reads as 0; otherwise " 42\n" trims to "42" and parses as 42,
  // after which has_unread_news(app, 43) is true and has_unread_news(app, 42) is false.
  const std::string_view trimmed = text::trim_unicode_whitespace(*content);
  if (trimmed.empty()) return 0u;
  auto parsed = parse_news_id(trimmed);
  // A parse failure is logged here but returned unchanged, so callers see the parser's own text.
  if (!parsed) {
    log_error(app, "get_last_seen_news_id parse failed path=" + path->string() +
                       " value=" + std::string(trimmed) + " error=" + parsed.error());
  }
  return parsed;
}

Status set_last_seen_news_id(const shell::AppHandle& app, std::uint32_t news_id) {
  const std::string id = std::to_string(news_id);
  auto path = flag_path(app, kMarkerName);
  if (!path) {
    log_error(app,
              "set_last_seen_news_id flag_path failed news_id=" + id + " error=" + path.error());
    return fail(path.error());
  }
  if (auto created = create_flags_folder(*path); !created) {
    log_error(app, "set_last_seen_news_id create_dir_all failed parent=" +
                       path->parent_path().string() + " error=" + created.error());
    return created;
  }
  if (auto written = write_text(*path, id); !written) {
    log_error(app, "set_last_seen_news_id write failed path=" + path->string() +
                       " error=" + written.error());
    return written;
  }
  return {};
}

Result<bool> has_unread_news(const shell::AppHandle& app, std::uint32_t latest_news_id) {
  auto seen = get_last_seen_news_id(app);
  if (!seen) {
    log_error(app, "has_unread_news get_last_seen_news_id failed latest_news_id=" +
                       std::to_string(latest_news_id) + " error=" + seen.error());
    return fail(seen.error());
  }
  // Strictly greater: seeing the same id again is not unread news.
  return latest_news_id > *seen;
}

}  // namespace pallund::flags
