/*
 * Starts the client executable of an install folder, and writes version.json with the version
 * "0.0.0". With that version, check_client_update finds a difference from any manifest not naming
 * "0.0.0" itself.
 */
#include "client/verify/launch_client.hpp"

#include "client/install_layout.hpp"
#include "client/paths/safe_join.hpp"
#include "client/version_file.hpp"
#include "files/folders.hpp"
#include "platform/path_encoding.hpp"
#include "platform/process_start.hpp"

namespace pallund::client {

Result<void, VerifyError> launch_client(const std::string& install_dir) {
  const std::string exe = join_path_text(install_dir, kClientExecutable);
  // The file is looked up first, so a missing executable is reported with its full path instead of
  // as a start failure.
  if (!files::has_metadata(platform::path_from_utf8(exe)))
    return fail(VerifyError{VerifyError::Kind::Launch, "Nem található: " + exe});
  // Executable, argument list and working folder, in that order.
  if (auto started = platform::start_elevated({exe, {"launcher"}, install_dir}); !started) {
    return fail(VerifyError{VerifyError::Kind::Launch, "ShellExecuteW hiba: " + started.error()});
  }
  return {};
}

Result<void, VerifyError> write_version_zero(const std::string& install_dir) {
  auto written = write_version_file(install_dir, "0.0.0");
  if (written) return {};
  const auto& error = written.error();
  // A write_version_file error is either a serialising failure carrying JSON text or an I/O error.
  if (error.serialise) return fail(VerifyError{VerifyError::Kind::Json, error.json_text});
  return fail(VerifyError::io_error(error.io));
}

}  // namespace pallund::client
