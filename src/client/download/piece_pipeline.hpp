#pragma once
// Gathers the received bytes of the archive body into large pieces and hands each piece to two
// threads of its own at once: one stores it, one digests it, so that the next piece arrives while
// both work. At most kSlots pieces are held; a full ring makes the receiving side wait. Where the
// system starts no further thread, the pieces are stored and digested on the receiving thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace pallund::client {

class PiecePipeline {
 public:
  static constexpr std::size_t kPieceSize = std::size_t{512} * 1024;
  static constexpr std::size_t kSlots = 8;
  // Longest that received bytes wait for a fuller piece before they are handed on.
  static constexpr std::chrono::milliseconds kMaxWait{100};

  // Each consumer sees every piece once, in order; `store` returning false stops the pipeline
  // (the caller keeps its reason).
  using Store = std::function<bool(std::string_view piece)>;
  using Digest = std::function<void(std::string_view piece)>;

  PiecePipeline(Store store, Digest digest);
  ~PiecePipeline();
  PiecePipeline(const PiecePipeline&) = delete;
  PiecePipeline& operator=(const PiecePipeline&) = delete;

  // Copies the bytes in; hands a piece on when it is full, and bytes that have waited kMaxWait
  // are handed on by the clock, whether or not more arrive (a slow transfer still shows its
  // progress). False once storing failed.
  bool add(const char* data, std::size_t size);
  // Hands on what is left and waits for both threads. False when storing failed.
  bool finish();

 private:
  bool start_threads();
  void hand_on_locked();
  void hand_on_here();
  bool add_here(const char* data, std::size_t size);
  void consume(std::size_t which);

  Store store_;
  Digest digest_;
  std::vector<std::unique_ptr<char[]>> slots_;
  bool on_caller_ = false;  // no threads: every piece is handled inside add and finish
  bool finished_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::size_t> sizes_;
  std::size_t filling_ = 0;  // bytes in the slot being filled (slot produced_ % kSlots)
  std::chrono::steady_clock::time_point last_hand_on_;
  std::uint64_t produced_ = 0;      // pieces handed on
  std::uint64_t consumed_[2] = {};  // pieces each consumer is done with
  bool ended_ = false;
  bool failed_ = false;
  std::thread threads_[2];
};

}  // namespace pallund::client
