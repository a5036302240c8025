#include "client/download/space_check.hpp"

#include <filesystem>
#include <limits>

#include "client/paths/safe_join.hpp"
#include "platform/disk_space.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

bool names_folder(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// The size of the plain file that `name` would replace; links and folders free nothing.
std::uint64_t replaced_size(const std::string& target_dir, const std::string& name) {
  auto joined = safe_join(target_dir, name);
  if (!joined) return 0;
  const auto path = platform::path_from_utf8(*joined);
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return 0;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

std::uint64_t bytes_to_add(const std::string& target_dir, const std::vector<ZipEntry>& headers) {
  std::uint64_t declared = 0;
  std::uint64_t replaced = 0;
  for (const auto& header : headers) {
    // Entries that are skipped, and folders, write no content.
    if (!header.name_decoded || names_folder(header.name) || !plain_components(header.name)) {
      continue;
    }
    declared = saturating_add(declared, header.declared_size);
    replaced = saturating_add(replaced, replaced_size(target_dir, header.name));
  }
  return declared > replaced ? declared - replaced : 0;
}

std::string size_text(std::uint64_t bytes, bool round_up) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return std::to_string(bytes) + " bájt";
  std::size_t unit = 0;
  long double scaled = static_cast<long double>(bytes) / 1024;
  while (scaled >= 1024 && unit + 1 < std::size(kUnits)) {
    scaled /= 1024;
    ++unit;
  }
  long double tenths = scaled * 10;
  const auto whole = static_cast<std::uint64_t>(tenths);
  const std::uint64_t rounded =
      round_up && static_cast<long double>(whole) < tenths ? whole + 1 : whole;
  return std::to_string(rounded / 10) + "," + std::to_string(rounded % 10) + " " + kUnits[unit];
}

Result<void, DownloadError> check_free_space(const std::string& target_dir,
                                             const std::vector<ZipEntry>& headers) {
  const std::uint64_t needed = bytes_to_add(target_dir, headers);
  if (needed == 0) return {};
  auto free = platform::free_space(platform::path_from_utf8(target_dir));
  if (!free) return fail(DownloadError::io_error(IoFailure::from(free.error())));
  if (needed <= *free) return {};
  return fail(DownloadError::io_error(
      {std::make_error_code(std::errc::no_space_on_device),
       "Nincs elég szabad hely a telepítési mappa meghajtóján: a kibontáshoz " +
           size_text(needed, true) + " kell, de csak " + size_text(*free, false) + " szabad."}));
}

}  // namespace pallund::client
