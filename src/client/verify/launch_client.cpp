#include "client/verify/launch_client.hpp"

#include <cstdlib>
#include <filesystem>

#include "client/install_layout.hpp"
#include "client/paths/ensure_dir.hpp"
#include "client/paths/safe_join.hpp"
#include "client/version_file.hpp"
#include "platform/process_start.hpp"

namespace pallund::client {
namespace {

namespace fs = std::filesystem;

bool is_executable(const fs::path& path) {
  std::error_code error;
  auto status = fs::status(path, error);
  if (error || !fs::is_regular_file(status)) return false;
  constexpr auto any_exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (status.permissions() & any_exec) != fs::perms::none;
}

// The first executable "wine" on PATH, if any.
std::optional<std::string> find_wine() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest = path;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty()) continue;
    fs::path candidate = fs::path(folder) / "wine";
    if (is_executable(candidate)) return candidate.string();
  }
  return std::nullopt;
}

}  // namespace

Result<void, VerifyError> launch_client(const std::string& install_dir) {
  const std::string exe = join_path_text(install_dir, kClientExecutable);
  if (!has_metadata(exe))
    return fail(VerifyError{VerifyError::Kind::Launch, "Nem található: " + exe});
  platform::StartRequest request{exe, {"launcher"}, install_dir};
  // A Windows program that is not executable here runs through wine when wine is installed.
  if (!is_executable(exe)) {
    if (auto wine = find_wine()) request = {*wine, {exe, "launcher"}, install_dir};
  }
  if (auto started = platform::start_detached(request); !started) {
    return fail(VerifyError{VerifyError::Kind::Launch, "ShellExecuteW hiba: " + started.error()});
  }
  return {};
}

Result<void, VerifyError> write_version_zero(const std::string& install_dir) {
  auto written = write_version_file(install_dir, "0.0.0");
  if (written) return {};
  const auto& error = written.error();
  if (error.serialise) return fail(VerifyError{VerifyError::Kind::Json, error.json_text});
  return fail(VerifyError::io_error(error.io));
}

}  // namespace pallund::client
