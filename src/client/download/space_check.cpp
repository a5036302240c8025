/*
 * Works out whether the install folder's drive can take an extraction plan, and returns the
 * allocation unit for later sizing. Every size is rounded up to whole units. The need is the
 * growth of the final files over the plain files they replace, plus the content that waits beside
 * a file it replaces, capped at the run-ahead plus the largest single waiting entry.
 * check_free_space compares this need with the free space and words the refusal with size_text.
 */
#include "client/download/space_check.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/disk_space.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

// Clamps at the maximum instead of wrapping, so huge declared sizes make the need larger, never
// smaller.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// The size of the plain file that `components` would replace; links and folders free nothing.
std::optional<std::uint64_t> replaced_size(const std::string& target_dir,
                                           const std::vector<std::string>& components) {
  std::filesystem::path path = platform::path_from_utf8(target_dir);
  for (const auto& component : components) path /= platform::path_from_utf8(component);
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  // symlink_status does not follow a link, so a link counts as freeing nothing, even when it
  // points at a large file; an error counts the same.
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace

std::uint64_t allocated(std::uint64_t bytes, std::uint64_t unit) {
  // Example: 5000 bytes with a 4096 unit is 2 units, 8192 bytes; exactly 4096 bytes stays 4096.
  if (unit <= 1 || bytes == 0) return bytes;
  const std::uint64_t units = bytes / unit + (bytes % unit != 0 ? 1 : 0);
  return units > std::numeric_limits<std::uint64_t>::max() / unit
             ? std::numeric_limits<std::uint64_t>::max()
             : units * unit;
}

std::uint64_t bytes_to_add(const std::string& target_dir, const ExtractionPlan& plan,
                           std::uint64_t unit, std::uint64_t run_ahead) {
  // The last entry of each final file decides its size; earlier ones only wait beside it.
  std::unordered_map<std::string, std::size_t> last;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (plan.entries[i].kind == PlannedEntry::Kind::File) last[plan.entries[i].key] = i;
  }
  std::unordered_map<std::string, bool> exists;
  std::uint64_t added = 0, replaced = 0, waiting = 0, largest_waiting = 0;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    const auto& entry = plan.entries[i];
    if (entry.kind != PlannedEntry::Kind::File) continue;
    const std::uint64_t size = allocated(entry.size, unit);
    // `first` holds only for a key's first entry, so the disk is read once per key; later entries
    // replace an earlier entry's content.
    auto [known, first] = exists.try_emplace(entry.key, false);
    if (first) {
      const auto old = replaced_size(target_dir, entry.components);
      known->second = old.has_value();
      if (old) replaced = saturating_add(replaced, allocated(*old, unit));
    }
    // Only the last entry for a key counts toward the final size.
    if (last[entry.key] == i) added = saturating_add(added, size);
    // Content that replaces a file (an old one, or an earlier entry's) waits beside it.
    if (known->second || !first) {
      waiting = saturating_add(waiting, size);
      largest_waiting = std::max(largest_waiting, size);
    }
    known->second = true;
  }
  const std::uint64_t net = added > replaced ? added - replaced : 0;
  // Example: with 200 MiB waiting, a 64 MiB run-ahead and a 10 MiB largest entry, 74 MiB is
  // counted. With no run-ahead, only the largest entry is counted.
  return saturating_add(net, std::min(waiting, saturating_add(run_ahead, largest_waiting)));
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
  // Example: 1536 bytes gives 15 tenths, shown as "1,5 KiB". 1537 bytes gives 15.0097 tenths,
  // which rounds up to 16 only when round_up is set.
  long double tenths = scaled * 10;
  const auto whole = static_cast<std::uint64_t>(tenths);
  const std::uint64_t rounded =
      round_up && static_cast<long double>(whole) < tenths ? whole + 1 : whole;
  return std::to_string(rounded / 10) + "," + std::to_string(rounded % 10) + " " + kUnits[unit];
}

Result<std::uint64_t, DownloadError> check_free_space(const std::string& target_dir,
                                                      const ExtractionPlan& plan,
                                                      std::uint64_t run_ahead) {
  const auto folder = platform::path_from_utf8(target_dir);
  auto unit = platform::allocation_unit(folder);
  if (!unit) return fail(DownloadError::io_error(IoFailure::from(unit.error())));
  const std::uint64_t needed = bytes_to_add(target_dir, plan, *unit, run_ahead);
  // When nothing is added, the free space is never asked for.
  if (needed == 0) return *unit;
  auto free = platform::free_space(folder);
  if (!free) return fail(DownloadError::io_error(IoFailure::from(free.error())));
  if (needed <= *free) return *unit;
  // The need is rounded up and the free space down, so the shown figures never understate the
  // shortfall.
  return fail(DownloadError::io_error(
      {std::make_error_code(std::errc::no_space_on_device),
       "Nincs elég szabad hely a telepítési mappa meghajtóján: a kibontáshoz " +
           size_text(needed, true) + " kell, de csak " + size_text(*free, false) + " szabad."}));
}

}  // namespace pallund::client
