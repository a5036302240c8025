/*
 * Reads and writes whole files through Win32 handles. Reads refuse anything that is not a disk
 * file, and they refuse a file over a byte limit both before reading and as bytes arrive.
 * write_whole_file truncates and rewrites the file in place. replace_file_atomically instead
 * writes a new sibling made by temporary_sibling, flushes it and renames it over the path, so the
 * name moves from the old content to the new in one step.
 */
#include "platform/file_io.hpp"

#include <cstdint>
#include <utility>

#include "platform/os_error.hpp"
#include "platform/windows/temp_names.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {

using windows::Handle;
using windows::last_error;

namespace {

// A new file beside `path` that no other writer picks: a dot, the file name, a dot and random
// letters. Created exclusively, never an existing name.
Result<std::pair<std::filesystem::path, Handle>, std::error_code> temporary_sibling(
    const std::filesystem::path& path) {
  // Up to 100 random names are tried. Only a clash reported by CREATE_NEW moves on to the next
  // name; any other failure ends the search at once. For "settings" the sibling is
  // ".settings.<suffix>" in the same folder, so the later rename stays on one volume.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto suffix = windows::random_suffix();
    if (!suffix) return fail(suffix.error());
    std::filesystem::path sibling =
        path.parent_path() / (L"." + path.filename().native() + L"." + windows::widen(*suffix));
    auto native = windows::win32_path(sibling);
    if (!native) return fail(native.error());
    Handle file(CreateFileW(native->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return std::make_pair(std::move(sibling), std::move(file));
    if (GetLastError() != ERROR_FILE_EXISTS) return fail(last_error());
  }
  // Every attempt clashed, so the clash itself is reported.
  return fail(windows::win32_error(ERROR_FILE_EXISTS));
}

}  // namespace

Result<std::string, std::error_code> read_whole_file(const std::filesystem::path& path) {
  // The only bound is what a std::string can hold.
  return read_small_file(path, std::string().max_size());
}

Result<std::string, std::error_code> read_small_file(const std::filesystem::path& path,
                                                     std::size_t max_bytes) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  Handle file(CreateFileW(native->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return fail(last_error());
  if (auto disk = windows::require_disk_file(file.get()); !disk) return fail(disk.error());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return fail(last_error());
  // The size is checked first, so a file that is already too large fails before any memory is
  // reserved.
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    return fail(os_error(OsCondition::TooLarge));
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    auto got = windows::read_some(file.get(), buffer, sizeof buffer);
    if (!got) return fail(got.error());
    // A read of zero bytes is the end of the file.
    if (*got == 0) return content;
    // The file may have grown since its size was taken.
    if (*got > max_bytes - content.size()) return fail(os_error(OsCondition::TooLarge));
    content.append(buffer, *got);
  }
}

Result<void, std::error_code> write_whole_file(const std::filesystem::path& path,
                                               std::string_view content) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  // CREATE_ALWAYS empties an existing file before writing, so a failed write leaves it partly
  // written.
  Handle file(CreateFileW(native->c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_error());
  if (auto disk = windows::require_disk_file(file.get()); !disk) return fail(disk.error());
  if (auto written = windows::write_all(file.get(), content.data(), content.size()); !written) {
    return written;
  }
  // The handle is closed here so a failure to close reaches the caller; release hands it over
  // first so it is not closed twice.
  if (!CloseHandle(file.release())) return fail(last_error());
  return {};
}

Result<void, std::error_code> replace_file_atomically(const std::filesystem::path& path,
                                                      std::string_view content) {
  auto sibling = temporary_sibling(path);
  if (!sibling) return fail(sibling.error());
  auto& [temporary, file] = *sibling;
  // written keeps the first failure, and each later step runs only while it still holds success.
  // The data is flushed before the rename so the name never points at content not yet on disk.
  auto written = windows::write_all(file.get(), content.data(), content.size());
  if (written && !FlushFileBuffers(file.get())) written = fail(last_error());
  // The handle is closed whatever happened, but a close failure replaces only a success.
  if (!CloseHandle(file.release()) && written) written = fail(last_error());
  auto from = windows::win32_path(temporary);
  auto to = windows::win32_path(path);
  if (written && !from) written = fail(from.error());
  if (written && !to) written = fail(to.error());
  // The rename replaces the name (a link there included) and reaches the disk before it returns.
  if (written && !MoveFileExW(from->c_str(), to->c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = fail(last_error());
  }
  // After any failure the temporary is deleted by name. The delete's own error is ignored, so the
  // first failure is what returns.
  if (!written && from) (void)DeleteFileW(from->c_str());
  return written;
}

}  // namespace pallund::platform
