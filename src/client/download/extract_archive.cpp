#include "client/download/extract_archive.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "client/archive/zip_reader.hpp"
#include "client/download/download_events.hpp"
#include "client/download/space_check.hpp"
#include "client/paths/file_name_sanitiser.hpp"
#include "client/paths/safe_join.hpp"
#include "common/line_escape.hpp"
#include "platform/files.hpp"

namespace pallund::client {
namespace {

// libarchive gives no text for a flagged UTF-8 name that is not UTF-8.
constexpr const char* kUndecodableName = "<not valid UTF-8>";

bool names_folder(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

DownloadError io_of(const std::error_code& code) {
  return DownloadError::io_error(IoFailure::from(code));
}

DownloadError larger_than_declared(const ZipEntry& entry) {
  return DownloadError::zip("a(z) \"" + text::escape_line(entry.name) +
                            "\" bejegyzés kibontva nagyobb a csomagban megadott méreténél (" +
                            std::to_string(entry.declared_size) + " bájt)");
}

Result<void, DownloadError> write_bytes(platform::OpenFile& file, std::string_view bytes) {
  if (auto done = file.write_all(bytes.data(), bytes.size()); !done) {
    return fail(io_of(done.error()));
  }
  return {};
}

// Whether the work of entries after a failing one is to be given up.
using StopCheck = std::function<bool()>;

// Copies the entry's content into `file`, never more than the archive declared for it.
Result<void, DownloadError> copy_content(ZipReader& reader, const ZipEntry& entry,
                                         platform::OpenFile& file, std::string_view first,
                                         const StopCheck& stopped) {
  std::uint64_t written = 0;
  for (std::string_view block = first; !block.empty();) {
    if (block.size() > entry.declared_size - written) return fail(larger_than_declared(entry));
    if (stopped()) return fail(DownloadError::zip("stopped"));
    if (auto done = write_bytes(file, block); !done) return done;
    written += block.size();
    auto next = reader.read_block();
    if (!next) return fail(DownloadError::io_error(IoFailure::with_text(next.error().text)));
    block = *next;
  }
  return {};
}

// Writes one file entry. Content that cannot even begin (an unsupported method) fails before the
// file exists; a file whose content then fails is removed again: a part of it is never useful.
Result<void, DownloadError> write_entry(ZipReader& reader, const ZipEntry& entry,
                                        const std::string& target_dir,
                                        const std::vector<std::string>& components,
                                        const StopCheck& stopped) {
  std::string_view first = reader.link_target();
  if (!entry.is_link) {
    auto block = reader.read_block();
    if (!block) {
      const auto& error = block.error();
      return fail(error.before_content ? DownloadError::zip(error.text)
                                       : DownloadError::io_error(IoFailure::with_text(error.text)));
    }
    first = *block;
  }
  auto file = platform::create_file_beneath(target_dir, components);
  if (!file) return fail(io_of(file.error()));
  // A recorded symbolic link becomes a plain file holding the link's text.
  auto copied = entry.is_link ? write_bytes(*file, first)
                              : copy_content(reader, entry, *file, first, stopped);
  (void)file->close();
  if (!copied) (void)platform::remove_file_beneath(target_dir, components);
  return copied;
}

// What one entry came to, held until it is reported in central-directory order.
struct Outcome {
  enum class State { Pending, Skipped, Folder, File, Failed };
  State state = State::Pending;
  std::string text;  // Skipped: the name for the log line; File: the sanitised name
  std::optional<DownloadError> error;
};

Outcome failed(DownloadError error) {
  return {Outcome::State::Failed, {}, std::move(error)};
}

// The same path, as far as any system may see it: letter case ignored.
std::string path_key(const std::vector<std::string>& components, std::size_t count) {
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) key += '/';
    key += components[i];
  }
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// Entries written in parallel must not depend on each other's order: two files of one name, or a
// file where another entry needs a folder, give a result that only the archive's order decides.
bool order_matters(const std::vector<ZipEntry>& headers) {
  std::unordered_set<std::string> files;
  std::unordered_set<std::string> folders;
  for (const auto& header : headers) {
    auto components = header.name_decoded ? plain_components(header.name) : std::nullopt;
    if (!components || components->empty()) continue;
    const bool folder = names_folder(header.name);
    const std::size_t parents = folder ? components->size() : components->size() - 1;
    for (std::size_t depth = 1; depth <= parents; ++depth) {
      folders.insert(path_key(*components, depth));
    }
    if (!folder && !files.insert(path_key(*components, components->size())).second) return true;
  }
  for (const auto& file : files) {
    if (folders.contains(file)) return true;
  }
  return false;
}

// Runs of consecutive entries, each taken whole by one worker, so that every reader mostly moves
// forward through the archive; the last element is the entry count.
std::vector<std::size_t> batch_starts(const std::vector<ZipEntry>& headers) {
  constexpr std::uint64_t kBatchBytes = std::uint64_t{4} << 20;
  constexpr std::size_t kBatchEntries = 32;
  std::vector<std::size_t> starts;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (starts.empty() || bytes >= kBatchBytes || i - starts.back() >= kBatchEntries) {
      starts.push_back(i);
      bytes = 0;
    }
    bytes += headers[i].declared_size;
  }
  starts.push_back(headers.size());
  return starts;
}

// Entries are written by several workers, each with a reader of its own on the archive, and
// reported (events, log lines, the failure) by the calling thread in central-directory order, as
// one reader would have met them. The first failing entry in that order ends the extraction; every
// entry before it is finished first, and the workers give up the entries after it: a file being
// written is removed again, a finished one stays.
class Extraction {
 public:
  Extraction(const std::string& target_dir, const std::vector<ZipEntry>& headers)
      : target_dir_(target_dir), starts_(batch_starts(headers)), outcomes_(headers.size()) {}

  void work(ZipReader& reader) {
    for (;;) {
      const std::size_t batch = next_batch_++;
      if (batch + 1 >= starts_.size()) return;
      for (std::size_t index = starts_[batch]; index < starts_[batch + 1]; ++index) {
        if (index > first_failed_.load()) return;
        Outcome outcome = process(reader, index);
        if (outcome.state == Outcome::State::Failed) note_failure(index);
        std::lock_guard lock(mutex_);
        outcomes_[index] = std::move(outcome);
        changed_.notify_all();
      }
    }
  }

  // The outcome of `index`, once its worker is done with it.
  Outcome take(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return outcomes_[index].state != Outcome::State::Pending; });
    return std::move(outcomes_[index]);
  }

  // Makes the workers give up every entry from `index` on.
  void note_failure(std::size_t index) {
    std::size_t first = first_failed_.load();
    while (index < first && !first_failed_.compare_exchange_weak(first, index)) {
    }
  }

 private:
  Outcome process(ZipReader& reader, std::size_t index) {
    while (reader.position() < index) {
      auto passed = reader.skip();
      if (!passed) return failed(DownloadError::zip(passed.error()));
      if (!*passed) return failed(DownloadError::zip("unexpected end of the archive"));
    }
    auto next = reader.next();
    if (!next) return failed(DownloadError::zip(next.error()));
    if (!next->has_value()) return failed(DownloadError::zip("unexpected end of the archive"));
    const ZipEntry& entry = **next;
    auto components = entry.name_decoded ? plain_components(entry.name) : std::nullopt;
    if (!components) {
      return {Outcome::State::Skipped,
              entry.name_decoded ? entry.name : std::string(kUndecodableName),
              {}};
    }
    if (names_folder(entry.name)) {
      if (auto made = platform::ensure_dir_beneath(target_dir_, *components); !made) {
        return failed(io_of(made.error()));
      }
      return {Outcome::State::Folder, {}, {}};
    }
    const StopCheck stopped = [this, index] { return index > first_failed_.load(); };
    if (auto written = write_entry(reader, entry, target_dir_, *components, stopped); !written) {
      return failed(std::move(written).error());
    }
    return {Outcome::State::File, sanitize_file_name(entry.name), {}};
  }

  const std::string& target_dir_;
  const std::vector<std::size_t> starts_;
  std::atomic<std::size_t> next_batch_ = 0;
  std::atomic<std::size_t> first_failed_ = std::numeric_limits<std::size_t>::max();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Outcome> outcomes_;
};

constexpr unsigned kMaxWorkers = 8;

// Starts a thread per reader but the first, which the calling thread's own worker uses when no
// thread can be started.
class Workers {
 public:
  ~Workers() {
    for (auto& thread : threads_) thread.join();
  }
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
  if (auto fits = check_free_space(target_dir, headers); !fits) return fits;
  const std::size_t count = headers.size();
  const std::uint64_t total = std::max<std::uint64_t>(count, 1);

  Extraction extraction(target_dir, headers);
  const std::size_t batches = batch_starts(headers).size() - 1;
  const std::size_t wanted =
      order_matters(headers)
          ? 1
          : std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers),
                                  batches);
  // A further reader that cannot be opened only means fewer workers.
  while (readers.size() < wanted) {
    auto file = open_more();
    if (!file) break;
    auto reader = ZipReader::open_again(std::move(*file));
    if (!reader) break;
    readers.push_back(std::move(*reader));
  }
  Workers workers;
  for (auto& reader : readers) {
    if (!workers.start(extraction, reader)) break;
  }
  if (workers.empty()) extraction.work(readers.front());

  std::uint64_t current = 0;
  for (std::size_t index = 0; index < count; ++index) {
    Outcome outcome = extraction.take(index);
    switch (outcome.state) {
      case Outcome::State::Skipped:
        log("download_client skipped unsafe zip entry name=" + outcome.text);
        break;
      case Outcome::State::File:
        ++current;
        emit(download_event::extract(current, total, outcome.text));
        break;
      case Outcome::State::Failed:
        extraction.note_failure(index);
        workers.join();
        return fail(std::move(*outcome.error));
      case Outcome::State::Folder:
      case Outcome::State::Pending:
        break;
    }
  }
  return {};
}

}  // namespace pallund::client
