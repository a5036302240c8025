#include "client/verify/parallel_checker.hpp"

#include <algorithm>
#include <system_error>

#include "client/hash/sha256.hpp"
#include "client/paths/safe_join.hpp"
#include "platform/entries.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

// Past this, more threads only queue for the disk and each costs a 1 MiB buffer.
constexpr unsigned kMaxThreads = 16;

// A thread hands on what it finished after this many entries or bytes.
constexpr std::size_t kGroupEntries = 16;
constexpr std::uint64_t kGroupBytes = std::uint64_t{1} << 20;

}  // namespace

unsigned ParallelChecker::default_threads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

ParallelChecker::ParallelChecker(const std::string& install_path, const ChecksumMap& list,
                                 unsigned threads)
    : install_path_(install_path) {
  entries_.reserve(list.size());
  for (const auto& [key, digest] : list) entries_.push_back({key, digest, false, 0});
  const std::size_t count = std::min<std::size_t>(std::max(threads, 1u), entries_.size());
  if (count == 0) return;
  sizing_left_ = count;
  for (std::size_t i = 0; i < count; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // a process limit: fewer threads do the same work
    }
  }
  if (workers_.size() == count) return;
  {
    // The threads that started wait for the ones that did not to read their sizes.
    std::lock_guard lock(mutex_);
    sizing_left_ -= count - workers_.size();
    if (!workers_.empty() && sizing_left_ == 0) {
      sort_largest_first();
      sorted_.notify_all();
    }
  }
  if (!workers_.empty()) return;
  // Not one thread: the whole list is checked here, before the first take.
  sizing_left_ = 1;
  work();
}

ParallelChecker::~ParallelChecker() {
  stop_ = true;
  for (auto& worker : workers_) worker.join();
}

std::optional<std::filesystem::path> ParallelChecker::path_of(std::string_view key) const {
  auto joined = safe_join(install_path_, key);
  if (!joined) return std::nullopt;
  return platform::path_from_utf8(*joined);
}

void ParallelChecker::sort_largest_first() {
  order_.resize(entries_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return entries_[a].size != entries_[b].size ? entries_[a].size > entries_[b].size : a < b;
  });
}

void ParallelChecker::sized_and_sorted() {
  std::unique_lock lock(mutex_);
  if (--sizing_left_ == 0) {
    sort_largest_first();
    sorted_.notify_all();
    return;
  }
  sorted_.wait(lock, [&] { return sizing_left_ == 0; });
}

void ParallelChecker::work() {
  // The metadata of every entry first, spread over all threads: thousands of look-ups in a row
  // would otherwise hold back the first file.
  for (std::size_t i = next_sized_++; i < entries_.size() && !stop_; i = next_sized_++) {
    Entry& entry = entries_[i];
    // A key that is not made of plain names is never looked up.
    auto path = path_of(entry.key);
    if (!path) continue;
    if (auto size = platform::metadata_size(*path)) {
      entry.found = true;
      entry.size = *size;
    }
  }
  sized_and_sorted();
  FileHasher hasher;
  // Finished entries are handed on in groups, one lock and one wake-up for each, but never
  // after more than a few milliseconds of hashing: files come largest first, so a group that
  // reached its size in bytes is handed on at once, and later files are no larger.
  std::vector<CheckedEntry> group;
  std::uint64_t group_bytes = 0;
  for (std::size_t n = next_checked_++; n < order_.size() && !stop_; n = next_checked_++) {
    const Entry& entry = entries_[order_[n]];
    group.push_back(check(entry, hasher));
    group_bytes += entry.size;
    if (group.size() >= kGroupEntries || group_bytes >= kGroupBytes || group.back().error) {
      hand_on(group);
      group_bytes = 0;
    }
  }
  hand_on(group);
}

void ParallelChecker::hand_on(std::vector<CheckedEntry>& group) {
  if (group.empty()) return;
  std::lock_guard lock(mutex_);
  for (auto& checked : group) finished_.push_back(std::move(checked));
  finished_ready_.notify_one();
  group.clear();
}

CheckedEntry ParallelChecker::check(const Entry& entry, FileHasher& hasher) const {
  CheckedEntry checked;
  checked.file = entry.key;
  FileCheckResult result{std::string(entry.key), join_path_text(install_path_, entry.key),
                         FileStatus::Missing, normalize_hash(entry.digest), std::nullopt};
  if (entry.found) {
    auto digest = hasher.hash(*path_of(entry.key));
    if (!digest) {
      checked.error = digest.error();
      return checked;
    }
    result.actual_sha256 = normalize_hash(*digest);
    result.status =
        *result.actual_sha256 == result.expected_sha256 ? FileStatus::Ok : FileStatus::Mismatch;
  }
  checked.status = result.status;
  JsonWriter record;
  record.out().reserve(record_size_hint(result.file.size(), install_path_.size()));
  write_record(record, result);
  checked.record = std::move(record.out());
  if (result.status != FileStatus::Ok) checked.failed = std::move(result);
  return checked;
}

std::vector<CheckedEntry> ParallelChecker::take() {
  std::vector<CheckedEntry> batch;
  std::unique_lock lock(mutex_);
  finished_ready_.wait(lock, [&] { return !finished_.empty() || taken_ == entries_.size(); });
  batch.swap(finished_);
  taken_ += batch.size();
  return batch;
}

}  // namespace pallund::client
