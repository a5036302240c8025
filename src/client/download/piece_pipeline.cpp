#include "client/download/piece_pipeline.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace pallund::client {
namespace {

// Longest that received bytes wait for a fuller piece before they are handed on.
constexpr auto kMaxWait = std::chrono::milliseconds(100);

}  // namespace

PiecePipeline::PiecePipeline(Store store, Digest digest)
    : store_(std::move(store)),
      digest_(std::move(digest)),
      sizes_(kSlots, 0),
      last_hand_on_(std::chrono::steady_clock::now()) {
  for (std::size_t i = 0; i < kSlots; ++i) slots_.emplace_back(new char[kPieceSize]);
  threads_[0] = std::thread([this] { consume(0); });
  threads_[1] = std::thread([this] { consume(1); });
}

PiecePipeline::~PiecePipeline() {
  (void)finish();
}

bool PiecePipeline::add(const char* data, std::size_t size) {
  while (size > 0) {
    if (filling_ == 0) {
      // The slot to fill must be free of both consumers.
      std::unique_lock lock(mutex_);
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
    if (filling_ == kPieceSize) hand_on();
  }
  if (filling_ > 0 && std::chrono::steady_clock::now() - last_hand_on_ >= kMaxWait) hand_on();
  std::lock_guard lock(mutex_);
  return !failed_;
}

void PiecePipeline::hand_on() {
  sizes_[produced_ % kSlots] = filling_;
  filling_ = 0;
  last_hand_on_ = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  ++produced_;
  changed_.notify_all();
}

bool PiecePipeline::finish() {
  if (!finished_) {
    finished_ = true;
    bool failed = false;
    {
      std::lock_guard lock(mutex_);
      failed = failed_;
    }
    if (filling_ > 0 && !failed) hand_on();
    {
      std::lock_guard lock(mutex_);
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
      changed_.wait(lock, [&] { return failed_ || ended_ || consumed_[which] < produced_; });
      if (failed_ || consumed_[which] == produced_) return;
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
