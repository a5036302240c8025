/*
 * Finds the per-user and machine-wide folders this program uses on Windows: the roaming or local
 * application-data folder with the program's identifier appended, the user's profile folder, and
 * the PROGRAMDATA folder from the environment. The known folders come from SHGetKnownFolderPath,
 * whose buffer is always released with CoTaskMemFree, whether the call succeeded or not.
 */
#include "platform/app_dirs.hpp"

#include <shlobj.h>

#include <cstdio>

#include "platform/path_encoding.hpp"
#include "platform/windows/wide_text.hpp"

namespace pallund::platform {
namespace {

// Formats the code as eight upper-case hex digits, for example 5 as "0x00000005".
std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

}  // namespace

Result<std::filesystem::path> resolve_app_dir(AppDir kind, const std::string& identifier) {
  const KNOWNFOLDERID& id = kind == AppDir::Data ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData;
  PWSTR folder = nullptr;
  // Not verified: the launcher creates its own folder below it when it writes there.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &folder);
  if (FAILED(result)) {
    CoTaskMemFree(folder);
    const char* name = kind == AppDir::Data ? "roaming" : "local";
    return fail(std::string("unknown path: the ") + name +
                " application-data folder is not known (SHGetKnownFolderPath " +
                hresult_text(result) + ")");
  }
  std::filesystem::path path(folder);
  CoTaskMemFree(folder);
  return path / path_from_utf8(identifier);
}

std::optional<std::filesystem::path> home_folder() {
  PWSTR folder = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &folder);
  std::optional<std::filesystem::path> home;
  // An empty or missing profile path counts as no home folder.
  if (SUCCEEDED(result) && folder != nullptr && folder[0] != L'\0')
    home = std::filesystem::path(folder);
  CoTaskMemFree(folder);
  return home;
}

std::optional<std::string> program_data_dir() {
  const DWORD needed = GetEnvironmentVariableW(L"PROGRAMDATA", nullptr, 0);
  if (needed == 0) return std::nullopt;
  // The first call gives the size including the terminator, for example 5 for "C:\PD", and the
  // second gives the 4 characters without it; a count at or above the buffer means the value grew
  // between the calls, and that is treated as no value.
  std::wstring value(needed, L'\0');
  const DWORD got = GetEnvironmentVariableW(L"PROGRAMDATA", value.data(), needed);
  if (got == 0 || got >= needed) return std::nullopt;
  value.resize(got);
  return windows::narrow_strict(value);
}

}  // namespace pallund::platform
