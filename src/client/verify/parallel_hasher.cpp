/*
 * Hashes a list of files on up to four threads. Each thread claims the next index from an atomic
 * counter, stores its outcome in that index's slot under the mutex and wakes the waiters. take
 * blocks until the slot of the asked index is filled.
 */
#include "client/verify/parallel_hasher.hpp"

#include <algorithm>

#include "client/hash/sha256.hpp"
#include "files/folders.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

constexpr unsigned kMaxThreads = 4;

HashOutcome hash_one(const std::optional<std::string>& path) {
  HashOutcome outcome;
  if (!path || !files::has_metadata(platform::path_from_utf8(*path))) {
    outcome.missing = true;
    return outcome;
  }
  auto digest = sha256_file(platform::path_from_utf8(*path));
  if (digest) {
    outcome.digest = std::move(digest).value();
  } else {
    outcome.error = digest.error();
  }
  return outcome;
}

}  // namespace

ParallelHasher::ParallelHasher(std::vector<std::optional<std::string>> paths)
    : paths_(std::move(paths)), outcomes_(paths_.size()) {
  // For example, 8 cores and 3 paths give min(4, 3) = 3 threads, and an empty list starts none.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  const std::size_t count = std::min<std::size_t>(threads, paths_.size());
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

ParallelHasher::~ParallelHasher() {
  stop_ = true;
  for (auto& worker : workers_) worker.join();
}

void ParallelHasher::work() {
  // stop_ is set only by the destructor; a thread finishes the file it is hashing, then exits.
  while (!stop_) {
    const std::size_t index = next_++;
    if (index >= paths_.size()) return;
    HashOutcome outcome = hash_one(paths_[index]);
    std::lock_guard lock(mutex_);
    outcomes_[index] = std::move(outcome);
    // notify_all, because each waiter rechecks only its own index, and a single wake-up could
    // reach one that is still waiting.
    ready_.notify_all();
  }
}

HashOutcome ParallelHasher::take(std::size_t index) {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return outcomes_[index].has_value(); });
  return std::move(*outcomes_[index]);
}

}  // namespace pallund::client
