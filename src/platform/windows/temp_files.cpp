#include "platform/temp_files.hpp"

#include <string>

#include "platform/windows/open_file_native.hpp"
#include "platform/windows/temp_names.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;
using windows::Handle;
using windows::last_error;
using windows::win32_error;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A new file `prefix` + suffix in the temporary folder, created exclusively (CREATE_NEW never
// opens an existing name, a link included).
Result<TempFile, std::error_code> create_exclusive(std::string_view prefix, DWORD access,
                                                   DWORD flags) {
  auto folder = windows::temp_folder();
  if (!folder) return fail(folder.error());
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto suffix = windows::random_suffix();
    if (!suffix) return fail(suffix.error());
    fs::path path = *folder / fs::path(windows::widen(prefix) + windows::widen(*suffix));
    auto native = windows::win32_path(path);
    if (!native) return fail(native.error());
    Handle file(
        CreateFileW(native->c_str(), access, kShareAll, nullptr, CREATE_NEW, flags, nullptr));
    if (file) {
      return TempFile{std::move(path),
                      OpenFile(std::make_unique<OpenFile::Native>(std::move(file)))};
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return fail(last_error());
  }
  return fail(win32_error(ERROR_FILE_EXISTS));
}

std::uint64_t as_ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Removes the entry if it still is a plain file of one name, untouched for `min_age`; the checks
// and the removal go through one handle, so the entry cannot be swapped in between.
bool remove_if_stale(const fs::path& path, std::uint64_t now_ticks, std::uint64_t age_ticks) {
  auto native = windows::win32_path(path);
  if (!native) return false;
  Handle file(CreateFileW(native->c_str(), DELETE | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return false;
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if ((info.dwFileAttributes & kNotPlain) != 0 || info.nNumberOfLinks != 1) return false;
  const std::uint64_t written = as_ticks(info.ftLastWriteTime);
  if (now_ticks < written || now_ticks - written < age_ticks) return false;
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

}  // namespace

Result<TempFile, std::error_code> create_vanishing_temp_file() {
  // The system deletes the file when its last handle closes, also when the process is killed.
  // Its name stays in the folder until then: Windows has no unnamed files.
  return create_exclusive(".tmp", GENERIC_WRITE,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
}

Result<OpenFile, std::error_code> open_reader(const OpenFile& file) {
  if (!file.is_open()) return fail(win32_error(ERROR_INVALID_HANDLE));
  // A handle of its own (not a duplicate), so that its position is its own too.
  Handle reader(ReOpenFile(file.native()->handle.get(), GENERIC_READ, kShareAll, 0));
  if (!reader) return fail(last_error());
  return OpenFile(std::make_unique<OpenFile::Native>(std::move(reader)));
}

// The temporary folder lies in the user's profile, whose permissions keep others out.
Result<TempFile, std::error_code> create_named_temp_file(std::string_view prefix) {
  return create_exclusive(prefix, GENERIC_READ | GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL);
}

std::size_t remove_stale_temp_files(std::string_view prefix, std::chrono::seconds min_age) {
  auto folder = windows::temp_folder();
  if (!folder) return 0;
  const std::wstring wide_prefix = windows::widen(prefix);
  auto pattern = windows::win32_path(*folder / fs::path(wide_prefix + L"*"));
  if (!pattern) return 0;
  WIN32_FIND_DATAW data{};
  HANDLE find =
      FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // File times count 100-nanosecond ticks.
  const auto age_ticks = static_cast<std::uint64_t>(min_age.count()) * 10'000'000u;
  std::size_t removed = 0;
  do {
    if (!windows::names_own_file(data.cFileName, wide_prefix)) continue;
    if (remove_if_stale(*folder / data.cFileName, as_ticks(now), age_ticks)) ++removed;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return removed;
}

}  // namespace pallund::platform
