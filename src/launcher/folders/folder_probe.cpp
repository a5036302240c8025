/*
 * Answers two questions about folders named by the page and logs each problem to report.log.
 * can_write_dir creates a missing folder tree and then tries to make a new file in it. It turns a
 * permission refusal at either step into false and any other error into a failure.
 * open_install_dir checks that the name exists and is a folder before asking the system to open
 * it.
 */
#include "launcher/folders/folder_probe.hpp"

#include <filesystem>

#include "files/folders.hpp"
#include "launcher/log/error_log.hpp"
#include "platform/entries.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"
#include "platform/probe_file.hpp"

namespace pallund::folders {
namespace {

namespace fs = std::filesystem;
using log::log_error;
using platform::io_error_text;
using platform::is_permission_denied;

constexpr const char* kProbeName = ".__perm_test";

}  // namespace

Result<bool> can_write_dir(const shell::AppHandle& app, const std::string& path) {
  // Links followed; what kind of entry it is does not matter here.
  const fs::path folder = platform::path_from_utf8(path);
  if (!files::has_metadata(folder)) {
    // Asking whether a folder is writable may create it and its parents.
    auto created = files::create_folder_tree(folder);
    if (!created && is_permission_denied(created.error())) {
      log_error(app, "can_write_dir permission denied while creating path=" + path);
      // A refusal is an answer, not an error: the caller gets false.
      return false;
    }
    if (!created) {
      const std::string text = io_error_text(created.error());
      log_error(app, "can_write_dir create_dir_all error path=" + path + " error=" + text);
      return fail(text);
    }
  }
  // Writability is judged by actually creating a file, not by reading permission bits.
  auto probe = platform::create_and_discard_new_file(folder / kProbeName);
  if (!probe && is_permission_denied(probe.error())) {
    log_error(app, "can_write_dir permission denied path=" + path);
    return false;
  }
  if (!probe) {
    const std::string text = io_error_text(probe.error());
    log_error(app, "can_write_dir test file error path=" + path + " error=" + text);
    return fail(text);
  }
  return true;
}

Status open_install_dir(const shell::AppHandle& app, const std::string& folder_name) {
  if (!files::has_metadata(platform::path_from_utf8(folder_name))) {
    log_error(app, "open_install_dir error folder=" + folder_name + " error=FOLDER_NOT_FOUND");
    // FOLDER_NOT_FOUND and NOT_A_DIRECTORY are the whole error text, while an open failure is
    // prefixed with OPEN_FAILED.
    return fail("FOLDER_NOT_FOUND");
  }
  if (!platform::is_folder(platform::path_from_utf8(folder_name))) {
    log_error(app, "open_install_dir error folder=" + folder_name + " error=NOT_A_DIRECTORY");
    return fail("NOT_A_DIRECTORY");
  }
  if (auto opened = app.open_with_system(folder_name); !opened) {
    const std::string text = "OPEN_FAILED: " + opened.error();
    log_error(app, "open_install_dir error folder=" + folder_name + " error=" + text);
    return fail(text);
  }
  return {};
}

}  // namespace pallund::folders
