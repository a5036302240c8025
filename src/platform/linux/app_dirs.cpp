/*
 * Linux side of the path resolver. Data and cache folders follow the XDG variables and fall back
 * to HOME; the home folder comes from HOME or else the account database; the program-data folder
 * is read straight from the environment. Every call reads the environment afresh, and nothing is
 * cached.
 */
#include "platform/app_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "common/text.hpp"

namespace pallund::platform {
namespace {

// An unset variable and one set to the empty text both come back empty, so callers treat them
// alike.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

Result<std::filesystem::path> resolve_app_dir(AppDir kind, const std::string& identifier) {
  const char* xdg_var = kind == AppDir::Data ? "XDG_DATA_HOME" : "XDG_CACHE_HOME";
  const char* home_sub = kind == AppDir::Data ? ".local/share" : ".cache";
  // XDG says relative values are invalid and must be ignored.
  std::string xdg = env(xdg_var);
  // Only an absolute value is used: XDG_DATA_HOME=/srv/d with identifier "x" gives /srv/d/x, while
  // "rel/d" is skipped in favour of HOME.
  if (!xdg.empty() && xdg.front() == '/') return std::filesystem::path(xdg) / identifier;
  std::string home = env("HOME");
  // HOME is taken here as it is, without the absolute-path check that home_folder makes.
  if (!home.empty()) return std::filesystem::path(home) / home_sub / identifier;
  return fail(std::string("unknown path: neither ") + xdg_var + " nor HOME is set");
}

std::optional<std::filesystem::path> home_folder() {
  const std::string home = env("HOME");
  if (!home.empty() && home.front() == '/') return std::filesystem::path(home);
  // getpwuid_r: this runs on task threads, and getpwuid's record is shared by the process.
  std::vector<char> buffer(std::size_t{16} * 1024);
  passwd record{};
  passwd* account = nullptr;
  int failed = 0;
  // The buffer starts at 16 KiB and doubles on each ERANGE until it reaches 1 MiB (16, 32, …, 1024
  // KiB), which allows at most seven calls; an ERANGE at 1 MiB ends in none.
  while ((failed = ::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &account)) ==
             ERANGE &&
         buffer.size() < std::size_t{1024} * 1024) {
    buffer.resize(buffer.size() * 2);
  }
  // A zero result with a null account means the uid has no entry.
  if (failed != 0 || account == nullptr) return std::nullopt;
  // A missing or relative home directory in the record counts as none.
  if (account->pw_dir != nullptr && account->pw_dir[0] == '/') {
    return std::filesystem::path(account->pw_dir);
  }
  return std::nullopt;
}

std::optional<std::string> program_data_dir() {
  const char* value = std::getenv("PROGRAMDATA");
  if (value == nullptr || !text::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace pallund::platform
