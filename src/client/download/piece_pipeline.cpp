#include "client/download/piece_pipeline.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace pallund::client {

PiecePipeline::PiecePipeline(Store store, Digest digest)
    : store_(std::move(store)),
      digest_(std::move(digest)),
      sizes_(kSlots, 0),
      last_hand_on_(std::chrono::steady_clock::now()) {
  for (std::size_t i = 0; i < kSlots; ++i) slots_.emplace_back(new char[kPieceSize]);
  on_caller_ = !start_threads();
}

PiecePipeline::~PiecePipeline() {
  (void)finish();
}

// Both threads, or none: a process limit must not end the download, nor leave one thread waiting
// for a partner that never came.
bool PiecePipeline::start_threads() {
  try {
    threads_[0] = std::thread([this] { consume(0); });
  } catch (const std::system_error&) {
    return false;
  }
  try {
    threads_[1] = std::thread([this] { consume(1); });
    return true;
  } catch (const std::system_error&) {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    }
    threads_[0].join();
    ended_ = false;
    return false;
  }
}

bool PiecePipeline::add(const char* data, std::size_t size) {
  if (on_caller_) return add_here(data, size);
  // The slot being filled is also handed on by the storing thread's clock, so it is filled under
  // the lock.
  std::unique_lock lock(mutex_);
  while (size > 0) {
    if (filling_ == 0) {
      // The slot to fill must be free of both consumers.
      changed_.wait(lock, [this] {
        return failed_ || produced_ - std::min(consumed_[0], consumed_[1]) < kSlots;
      });
      if (failed_) return false;
    }
    const std::size_t taken = std::min(size, kPieceSize - filling_);
    std::memcpy(slots_[produced_ % kSlots].get() + filling_, data, taken);
    filling_ += taken;
    data += taken;
    size -= taken;
    if (filling_ == kPieceSize) hand_on_locked();
  }
  if (filling_ > 0) {
    if (std::chrono::steady_clock::now() - last_hand_on_ >= kMaxWait) {
      hand_on_locked();
    } else {
      changed_.notify_all();  // the storing thread's clock now runs for these bytes
    }
  }
  return !failed_;
}

void PiecePipeline::hand_on_locked() {
  sizes_[produced_ % kSlots] = filling_;
  filling_ = 0;
  last_hand_on_ = std::chrono::steady_clock::now();
  ++produced_;
  changed_.notify_all();
}

bool PiecePipeline::add_here(const char* data, std::size_t size) {
  while (size > 0 && !failed_) {
    const std::size_t taken = std::min(size, kPieceSize - filling_);
    std::memcpy(slots_[0].get() + filling_, data, taken);
    filling_ += taken;
    data += taken;
    size -= taken;
    if (filling_ == kPieceSize) hand_on_here();
  }
  if (filling_ > 0 && !failed_ && std::chrono::steady_clock::now() - last_hand_on_ >= kMaxWait) {
    hand_on_here();
  }
  return !failed_;
}

void PiecePipeline::hand_on_here() {
  const std::string_view piece(slots_[0].get(), filling_);
  filling_ = 0;
  last_hand_on_ = std::chrono::steady_clock::now();
  if (!store_(piece)) {
    failed_ = true;
    return;
  }
  digest_(piece);
}

bool PiecePipeline::finish() {
  if (!finished_) {
    finished_ = true;
    if (on_caller_) {
      if (filling_ > 0 && !failed_) hand_on_here();
      return !failed_;
    }
    {
      std::lock_guard lock(mutex_);
      if (filling_ > 0 && !failed_) hand_on_locked();
      ended_ = true;
      changed_.notify_all();
    }
    for (auto& thread : threads_) thread.join();
  }
  std::lock_guard lock(mutex_);
  return !failed_;
}

void PiecePipeline::consume(std::size_t which) {
  for (;;) {
    std::uint64_t index = 0;
    std::size_t size = 0;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (failed_) return;
        if (consumed_[which] < produced_) break;
        if (ended_) return;
        // The storing thread keeps the clock: bytes that waited long enough go on without
        // waiting for the next chunk.
        if (which == 0 && filling_ > 0) {
          const auto due = last_hand_on_ + kMaxWait;
          if (std::chrono::steady_clock::now() >= due) {
            hand_on_locked();
            continue;
          }
          changed_.wait_until(lock, due);
        } else {
          changed_.wait(lock);
        }
      }
      index = consumed_[which];
      size = sizes_[index % kSlots];
    }
    // The slot stays untouched until both consumers are past it.
    const std::string_view piece(slots_[index % kSlots].get(), size);
    bool ok = true;
    if (which == 0) {
      ok = store_(piece);
    } else {
      digest_(piece);
    }
    std::lock_guard lock(mutex_);
    if (!ok) failed_ = true;
    ++consumed_[which];
    changed_.notify_all();
  }
}

}  // namespace pallund::client
