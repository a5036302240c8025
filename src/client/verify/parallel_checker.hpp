#pragma once
// Checks the entries of a checksum list on one thread per core (bounded), largest files first:
// the sizes are read up front, so the biggest files start at once and the small ones fill the
// gaps. Each thread hashes through its own buffer and writes the entry's record; the caller takes
// the records in the order they were finished, which is the checking order of the events, the
// log lines and the results.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "client/client_records.hpp"
#include "client/hash/sha256.hpp"
#include "client/verify/checksum_list.hpp"
#include "client/verify/result_text.hpp"

namespace pallund::client {

// One checked entry, its record already written on the thread that checked it.
struct CheckedEntry {
  std::string_view file;  // the key as the list writes it
  FileStatus status = FileStatus::Missing;
  std::string record;                     // the entry's FileCheckResult as compact JSON
  std::optional<FileCheckResult> failed;  // the result of a missing or differing file
  std::error_code error;  // the file exists but could not be hashed; nothing else is then set
};

class ParallelChecker {
 public:
  // `list` and `install_path` must outlive the checker.
  ParallelChecker(const std::string& install_path, const ChecksumMap& list,
                  unsigned threads = default_threads());
  // Stops handing out entries and waits for the files being hashed.
  ~ParallelChecker();
  ParallelChecker(const ParallelChecker&) = delete;
  ParallelChecker& operator=(const ParallelChecker&) = delete;

  // Waits until entries are finished and moves them out in the order they were finished; empty
  // once every entry has been taken.
  std::vector<CheckedEntry> take();

  static unsigned default_threads();

 private:
  // No path is kept: tens of thousands of them, each split into its parts, cost more memory than
  // joining the key again when the file is opened.
  struct Entry {
    std::string_view key;
    std::string_view digest;
    bool found = false;  // false: missing, never to be opened
    std::uint64_t size = 0;
  };
  void work();
  void hand_on(std::vector<CheckedEntry>& group);
  // The last thread to finish reading sizes sorts the entries; the others wait for it. A mutex
  // and a condition rather than std::barrier, whose waits this compiler's library can lose on
  // Windows (a thread then sleeps in it for ever).
  void sized_and_sorted();
  void sort_largest_first();
  CheckedEntry check(const Entry& entry, FileHasher& hasher) const;
  // None for a key that is not made of plain names.
  std::optional<std::filesystem::path> path_of(std::string_view key) const;

  const std::string& install_path_;
  std::vector<Entry> entries_;
  std::vector<std::size_t> order_;
  std::atomic<std::size_t> next_sized_{0};
  std::atomic<std::size_t> next_checked_{0};
  std::atomic<bool> stop_{false};
  std::size_t sizing_left_ = 0;  // threads still reading sizes, under `mutex_`
  std::condition_variable sorted_;
  std::mutex mutex_;
  std::condition_variable finished_ready_;
  std::vector<CheckedEntry> finished_;
  std::size_t taken_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace pallund::client
