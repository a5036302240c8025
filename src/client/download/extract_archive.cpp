#include "client/download/extract_archive.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "client/archive/zip_reader.hpp"
#include "client/download/download_events.hpp"
#include "client/download/entry_writer.hpp"
#include "client/download/extraction_plan.hpp"
#include "client/download/leftover_parts.hpp"
#include "client/download/space_check.hpp"
#include "client/part_files.hpp"
#include "client/paths/file_name_sanitiser.hpp"
#include "platform/files.hpp"

namespace pallund::client {
namespace {

// libarchive gives no text for a flagged UTF-8 name that is not UTF-8.
constexpr const char* kUndecodableName = "<not valid UTF-8>";
// How far the workers may write ahead of the entries already in place (room on the disk that new
// content takes while the files it replaces are still there).
constexpr std::uint64_t kRunAheadBytes = std::uint64_t{64} << 20;

DownloadError io_of(const std::error_code& code) {
  return DownloadError::io_error(IoFailure::from(code));
}

// What one entry came to, held until it is put in place in central-directory order.
struct Outcome {
  enum class State { Pending, Skipped, Folder, File, Failed };
  State state = State::Pending;
  std::string text;  // Skipped: the name for the log line; File: the sanitised name
  std::optional<DownloadError> error;
};

Outcome failed(DownloadError error) {
  return {Outcome::State::Failed, {}, std::move(error)};
}

// Runs of consecutive entries, each taken whole by one worker, so that every reader mostly moves
// forward through the archive; the last element is the entry count.
std::vector<std::size_t> batch_starts(const ExtractionPlan& plan) {
  constexpr std::uint64_t kBatchBytes = std::uint64_t{4} << 20;
  constexpr std::size_t kBatchEntries = 32;
  std::vector<std::size_t> starts;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    if (starts.empty() || bytes >= kBatchBytes || i - starts.back() >= kBatchEntries) {
      starts.push_back(i);
      bytes = 0;
    }
    bytes += plan.entries[i].size;
  }
  starts.push_back(plan.entries.size());
  return starts;
}

// Entries are written by several workers, each with a reader of its own on the archive, into
// temporary files; the calling thread puts them in place and reports them (events, log lines, the
// failure) in central-directory order. A worker starts an entry only while what waits to be put in
// place stays within kRunAheadBytes (the next entry to be put in place always starts), or, when
// the order of the entries decides the outcome, only once every earlier entry is in place. The
// first failing entry in that order ends the extraction; the workers give up the entries after it.
class Extraction {
 public:
  Extraction(const std::string& target_dir, const ExtractionPlan& plan, std::uint64_t unit)
      : target_dir_(target_dir),
        plan_(plan),
        unit_(unit),
        token_(part_token()),
        starts_(batch_starts(plan)),
        outcomes_(plan.entries.size()) {}

  std::size_t batches() const { return starts_.size() - 1; }
  std::string temp_name(std::size_t index) const { return part_name(token_, index); }

  void work(ZipReader& reader) {
    for (;;) {
      const std::size_t batch = next_batch_++;
      if (batch + 1 >= starts_.size()) return;
      for (std::size_t index = starts_[batch]; index < starts_[batch + 1]; ++index) {
        if (!wait_for_turn(index)) return;
        Outcome outcome = process(reader, index);
        if (outcome.state == Outcome::State::Failed) note_failure(index);
        std::lock_guard lock(mutex_);
        outcomes_[index] = std::move(outcome);
        changed_.notify_all();
      }
    }
  }

  // Writes entry `index` on the calling thread, without waiting for its turn: for a caller that
  // puts each entry in place before it writes the next.
  void run_alone(ZipReader& reader, std::size_t index) {
    Outcome outcome = process(reader, index);
    std::lock_guard lock(mutex_);
    outcomes_[index] = std::move(outcome);
  }

  // The outcome of `index`, once its worker is done with it.
  Outcome take(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return outcomes_[index].state != Outcome::State::Pending; });
    return std::move(outcomes_[index]);
  }

  // Every entry up to `index` is in place.
  void placed(std::size_t index) {
    std::lock_guard lock(mutex_);
    head_ = index + 1;
    waiting_ -= std::min(waiting_, room(index));
    changed_.notify_all();
  }

  // Makes the workers give up every entry from `index` on.
  void note_failure(std::size_t index) {
    std::lock_guard lock(mutex_);
    first_failed_ = std::min(first_failed_, index);
    changed_.notify_all();
  }

  // What a finished entry after the failure left: its temporary file goes.
  void discard(std::size_t index) {
    const auto& entry = plan_.entries[index];
    if (outcomes_[index].state != Outcome::State::File) return;
    (void)platform::remove_file_beneath(target_dir_,
                                        temp_components(entry.components, temp_name(index)));
  }

 private:
  std::uint64_t room(std::size_t index) const {
    return allocated(plan_.entries[index].size, unit_);
  }

  // Waits until the entry may start; false once an earlier entry failed.
  bool wait_for_turn(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      if (index > first_failed_ || index == head_) return true;
      return !plan_.one_at_a_time && waiting_ + room(index) <= kRunAheadBytes;
    });
    if (index > first_failed_) return false;
    waiting_ += room(index);
    return true;
  }

  bool stopped(std::size_t index) {
    std::lock_guard lock(mutex_);
    return index > first_failed_;
  }

  Outcome process(ZipReader& reader, std::size_t index) {
    auto entry = reader.open_entry(index);
    if (!entry) return failed(DownloadError::zip(entry.error()));
    const auto& planned = plan_.entries[index];
    switch (planned.kind) {
      case PlannedEntry::Kind::Skipped:
        return {Outcome::State::Skipped,
                entry->name_decoded ? entry->name : std::string(kUndecodableName),
                {}};
      case PlannedEntry::Kind::Folder:
        if (auto made = platform::ensure_dir_beneath(target_dir_, planned.components); !made) {
          return failed(io_of(made.error()));
        }
        return {Outcome::State::Folder, {}, {}};
      case PlannedEntry::Kind::File:
        break;
    }
    const StopCheck check = [this, index] { return stopped(index); };
    if (auto written = write_entry_beside(reader, *entry, target_dir_, planned.components,
                                          temp_name(index), check);
        !written) {
      return failed(std::move(written).error());
    }
    return {Outcome::State::File, sanitize_file_name(entry->name), {}};
  }

  const std::string& target_dir_;
  const ExtractionPlan& plan_;
  const std::uint64_t unit_;
  const std::string token_;
  const std::vector<std::size_t> starts_;
  std::atomic<std::size_t> next_batch_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t head_ = 0;       // the next entry to be put in place
  std::uint64_t waiting_ = 0;  // room taken by entries started but not yet in place
  std::size_t first_failed_ = std::numeric_limits<std::size_t>::max();
  std::vector<Outcome> outcomes_;
};

constexpr unsigned kMaxWorkers = 8;

// Starts a thread per reader but the first, which the calling thread's own worker uses when no
// thread can be started.
class Workers {
 public:
  ~Workers() { join(); }
  bool start(Extraction& extraction, ZipReader& reader) {
    try {
      threads_.emplace_back([&extraction, &reader] { extraction.work(reader); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  void join() {
    for (auto& thread : threads_) thread.join();
    threads_.clear();
  }
  bool empty() const { return threads_.empty(); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

Result<void, DownloadError> extract_archive(platform::OpenFile archive_file,
                                            const ReaderOpener& open_more,
                                            const std::string& target_dir, const EventSink& emit,
                                            const LogSink& log) {
  auto opened = ZipReader::open(std::move(archive_file));
  if (!opened) return fail(DownloadError::zip(opened.error()));
  std::vector<ZipReader> readers;
  readers.reserve(kMaxWorkers);
  readers.push_back(std::move(*opened));
  const auto& headers = readers.front().headers();
  const ExtractionPlan plan = plan_extraction(headers);
  remove_leftover_parts(target_dir);
  auto unit = check_free_space(target_dir, plan, plan.one_at_a_time ? 0 : kRunAheadBytes);
  if (!unit) return fail(std::move(unit).error());
  const std::size_t count = headers.size();
  const std::uint64_t total = std::max<std::uint64_t>(count, 1);

  Extraction extraction(target_dir, plan, *unit);
  const std::size_t wanted =
      plan.one_at_a_time
          ? 1
          : std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers),
                                  extraction.batches());
  // A further reader that cannot be opened only means fewer workers.
  while (readers.size() < wanted) {
    auto file = open_more();
    if (!file) break;
    auto reader = ZipReader::open_again(std::move(*file), readers.front());
    if (!reader) break;
    readers.push_back(std::move(*reader));
  }
  Workers workers;
  for (auto& reader : readers) {
    if (!workers.start(extraction, reader)) break;
  }
  std::optional<std::size_t> version_file;  // the package's own, put in place last
  const auto give_up = [&](std::size_t index, DownloadError error) -> Result<void, DownloadError> {
    extraction.note_failure(index);
    workers.join();
    for (std::size_t later = index + 1; later < count; ++later) extraction.discard(later);
    if (version_file) extraction.discard(*version_file);
    return fail(std::move(error));
  };
  // When no thread can be started, the calling thread writes each entry itself before putting it in
  // place.
  const bool alone = workers.empty();

  std::uint64_t current = 0;
  for (std::size_t index = 0; index < count; ++index) {
    if (alone) extraction.run_alone(readers.front(), index);
    Outcome outcome = extraction.take(index);
    switch (outcome.state) {
      case Outcome::State::Skipped:
        log("download_client skipped unsafe zip entry name=" + outcome.text);
        break;
      case Outcome::State::File: {
        if (plan.is_version_file(index)) {
          if (version_file) extraction.discard(*version_file);
          version_file = index;
        } else if (auto put = platform::commit_temp_beside(
                       target_dir, plan.entries[index].components, extraction.temp_name(index));
                   !put) {
          extraction.discard(index);
          return give_up(index, io_of(put.error()));
        }
        ++current;
        emit(download_event::extract(current, total, outcome.text));
        break;
      }
      case Outcome::State::Failed:
        return give_up(index, std::move(*outcome.error));
      case Outcome::State::Folder:
      case Outcome::State::Pending:
        break;
    }
    extraction.placed(index);
  }
  if (version_file) {
    if (auto put = platform::commit_temp_beside(target_dir, plan.entries[*version_file].components,
                                                extraction.temp_name(*version_file));
        !put) {
      extraction.discard(*version_file);
      return fail(io_of(put.error()));
    }
  }
  return {};
}

}  // namespace pallund::client
