/*
 * Locates, writes and reads launcher_config.json in the app data folder. read_install_path ties
 * these together. An existing file is read through a size limit, a UTF-8 check and a strict record
 * reader. A missing one yields the default install folder, which is written as two-space indented
 * JSON when asked to.
 */
#include "launcher/settings/config_file.hpp"

#include <cstddef>

#include "common/json_record_reader.hpp"
#include "common/text.hpp"
#include "files/folders.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "platform/platform_facts.hpp"

namespace pallund::settings {
namespace {

namespace fs = std::filesystem;
using platform::io_error_text;

// Room for the longest path the system takes (32,767 UTF-16 units), even with every character
// escaped, and for other members; a larger file is refused before it is read.
constexpr std::size_t kMaxSettingsBytes = std::size_t{256} << 10;

// Maps the JSON member "install_path" onto LauncherConfig::install_path; nothing else is stored.
const json_record::RecordReader<LauncherConfig> kReader{
    "struct LauncherConfig", {{"install_path", &LauncherConfig::install_path}}};

}  // namespace

Result<fs::path> config_file_path(const shell::AppHandle& app) {
  auto dir = app.app_data_dir();
  if (!dir) return fail(dir.error());
  if (auto created = files::create_folders(*dir); !created) return fail(std::move(created).error());
  return *dir / "launcher_config.json";
}

Result<std::string> config_to_pretty_json(const LauncherConfig& config) {
  try {
    return Json(config).dump(2);
  } catch (const Json::exception& error) {
    return fail(std::string(error.what()));
  }
}

Result<LauncherConfig> parse_launcher_config(std::string_view text) {
  return kReader.read(text);
}

Result<LauncherConfig> read_config_file(const fs::path& path) {
  auto content = platform::read_small_file(path, kMaxSettingsBytes);
  if (!content) return fail(io_error_text(content.error()));
  if (!text::is_valid_utf8(*content)) return fail("stream did not contain valid UTF-8");
  return parse_launcher_config(*content);
}

Result<std::string> read_install_path(const shell::AppHandle& app, MissingSettings missing) {
  auto path = config_file_path(app);
  if (!path) return fail(path.error());
  // Once the file exists, a read or parse failure is returned as it is; the default never replaces
  // a broken file.
  if (files::has_metadata(*path)) {
    auto config = read_config_file(*path);
    if (!config) return fail(config.error());
    return std::move(config->install_path);
  }
  auto fallback = platform::default_install_path();
  if (!fallback) return fail(fallback.error());
  if (missing == MissingSettings::UseDefault) return *fallback;
  auto text = config_to_pretty_json(LauncherConfig{*fallback});
  if (!text) return fail(text.error());
  // Only WriteDefault reaches here; after a successful write, later calls read the file instead of
  // falling back to the default.
  if (auto written = platform::replace_file_atomically(*path, *text); !written) {
    return fail(io_error_text(written.error()));
  }
  return *fallback;
}

}  // namespace pallund::settings
