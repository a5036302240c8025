#include "platform/probe_file.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

using windows::Handle;
using windows::last_error;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Deletion through the handle removes exactly the probe that was made, whatever its name leads to
// by then. Its failure does not matter to a probe.
void delete_while_open(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  (void)SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

Result<void, std::error_code> create_and_discard_new_file(const std::filesystem::path& path) {
  auto native = windows::win32_path(path);
  if (!native) return fail(native.error());
  // CREATE_NEW fails on any existing entry of the name, a link included, and never follows one.
  Handle probe(CreateFileW(native->c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe) return fail(last_error());
  delete_while_open(probe.get());
  return {};
}

Result<void, ProbeFailure> write_and_discard_file(const std::filesystem::path& path,
                                                  std::string_view content) {
  auto native = windows::win32_path(path);
  if (!native) return fail(ProbeFailure{ProbeStep::Create, native.error()});
  Handle probe(CreateFileW(native->c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!probe) return fail(ProbeFailure{ProbeStep::Create, last_error()});
  auto info = windows::entry_info(probe.get());
  if (!info) return fail(ProbeFailure{ProbeStep::Create, info.error()});
  if ((info->attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail(ProbeFailure{ProbeStep::Create, windows::win32_error(windows::kStoppedOnLink)});
  }
  if (auto disk = windows::require_disk_file(probe.get()); !disk) {
    return fail(ProbeFailure{ProbeStep::Create, disk.error()});
  }
  if (!SetEndOfFile(probe.get())) return fail(ProbeFailure{ProbeStep::Create, last_error()});
  if (auto written = windows::write_all(probe.get(), content.data(), content.size()); !written) {
    return fail(ProbeFailure{ProbeStep::Write, written.error()});
  }
  delete_while_open(probe.get());
  return {};
}

}  // namespace pallund::platform
