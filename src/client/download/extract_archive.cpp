#include "client/download/extract_archive.hpp"

#include <algorithm>

#include "client/archive/zip_reader.hpp"
#include "client/download/download_events.hpp"
#include "client/paths/file_name_sanitiser.hpp"
#include "client/paths/safe_join.hpp"
#include "platform/files.hpp"

namespace pallund::client {
namespace {

bool names_folder(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Writes one file entry; the part written so far stays when the content fails.
Result<void, DownloadError> write_entry(ZipReader& reader, const ZipEntry& entry,
                                        const std::string& target_dir,
                                        const std::vector<std::string>& components) {
  auto file = platform::create_file_beneath(target_dir, components);
  if (!file) return fail(DownloadError::io_error(IoFailure::from(file.error())));
  if (entry.link_target) {
    // A recorded symbolic link becomes a plain file holding the link's text.
    if (auto written = file->write_all(entry.link_target->data(), entry.link_target->size());
        !written) {
      return fail(DownloadError::io_error(IoFailure::from(written.error())));
    }
    return {};
  }
  std::optional<IoFailure> write_failure;
  auto copied = reader.read_content([&](const char* data, std::size_t size) {
    if (auto written = file->write_all(data, size); !written) {
      write_failure = IoFailure::from(written.error());
      return false;
    }
    return true;
  });
  if (write_failure) return fail(DownloadError::io_error(std::move(*write_failure)));
  if (!copied) return fail(DownloadError::io_error(IoFailure::with_text(copied.error())));
  return {};
}

}  // namespace

Result<void, DownloadError> extract_archive(const std::filesystem::path& archive_path,
                                            const std::string& target_dir, const EventSink& emit,
                                            const LogSink& log) {
  auto opened = ZipReader::open(archive_path);
  if (!opened) return fail(DownloadError::zip(opened.error()));
  ZipReader& reader = *opened;
  const std::uint64_t total = std::max<std::uint64_t>(reader.entry_count(), 1);
  std::uint64_t current = 0;
  for (;;) {
    auto next = reader.next();
    if (!next) return fail(DownloadError::zip(next.error()));
    if (!next->has_value()) break;
    const ZipEntry& entry = **next;
    auto components = plain_components(entry.name);
    if (!components) {
      log("download_client skipped unsafe zip entry name=" + entry.name);
      continue;
    }
    if (names_folder(entry.name)) {
      if (auto made = platform::ensure_dir_beneath(target_dir, *components); !made) {
        return fail(DownloadError::io_error(IoFailure::from(made.error())));
      }
      continue;
    }
    if (auto written = write_entry(reader, entry, target_dir, *components); !written) {
      return fail(std::move(written).error());
    }
    ++current;
    emit(download_event::extract(current, total, sanitize_file_name(entry.name)));
  }
  return {};
}

}  // namespace pallund::client
