// Linux has no "run as administrator": the game and the installer start as ordinary detached
// processes.

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/os_error.hpp"
#include "platform/process_start.hpp"

namespace pallund::platform {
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

Status start_elevated(const StartRequest& request) {
  // A Windows program that is not executable here runs through wine when wine is installed.
  if (!is_executable(request.program)) {
    if (auto wine = find_wine()) {
      StartRequest through_wine{*wine, {request.program}, request.working_dir};
      through_wine.args.insert(through_wine.args.end(), request.args.begin(), request.args.end());
      return start_detached(through_wine);
    }
  }
  return start_detached(request);
}

Status start_installer(const fs::path& package) {
  std::error_code error;
  fs::permissions(package, fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) return fail(io_error_text(error));
  // The package is an executable installer; without arguments it runs in its passive mode.
  return start_detached({package.string(), {}, ""});
}

}  // namespace pallund::platform
