#pragma once
// Hashes the listed files on a few threads ahead of the verification, which still takes the
// outcomes one by one in list order (events, log lines and results keep that order).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/result.hpp"

namespace pallund::client {

struct HashOutcome {
  bool missing = false;  // no path, or its metadata cannot be read
  std::string digest;
  std::error_code error;  // the file exists but could not be hashed
};

class ParallelHasher {
 public:
  // A path of none is "missing" without any file access.
  explicit ParallelHasher(std::vector<std::optional<std::string>> paths);
  ~ParallelHasher();
  ParallelHasher(const ParallelHasher&) = delete;
  ParallelHasher& operator=(const ParallelHasher&) = delete;

  // Waits for the outcome of entry `index`.
  HashOutcome take(std::size_t index);

 private:
  void work();

  std::vector<std::optional<std::string>> paths_;
  std::vector<std::optional<HashOutcome>> outcomes_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> workers_;
};

}  // namespace pallund::client
