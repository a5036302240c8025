#include "client/download/extract_archive.hpp"

#include <algorithm>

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

// Copies the entry's content into `file`, never more than the archive declared for it.
Result<void, DownloadError> copy_content(ZipReader& reader, const ZipEntry& entry,
                                         platform::OpenFile& file, std::string_view first) {
  std::uint64_t written = 0;
  for (std::string_view block = first; !block.empty();) {
    if (block.size() > entry.declared_size - written) return fail(larger_than_declared(entry));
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
                                        const std::vector<std::string>& components) {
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
  auto copied =
      entry.is_link ? write_bytes(*file, first) : copy_content(reader, entry, *file, first);
  (void)file->close();
  if (!copied) (void)platform::remove_file_beneath(target_dir, components);
  return copied;
}

}  // namespace

Result<void, DownloadError> extract_archive(platform::OpenFile archive_file,
                                            const std::string& target_dir, const EventSink& emit,
                                            const LogSink& log) {
  auto opened = ZipReader::open(std::move(archive_file));
  if (!opened) return fail(DownloadError::zip(opened.error()));
  ZipReader& reader = *opened;
  if (auto fits = check_free_space(target_dir, reader.headers()); !fits) return fits;
  const std::uint64_t total = std::max<std::uint64_t>(reader.entry_count(), 1);
  std::uint64_t current = 0;
  for (;;) {
    auto next = reader.next();
    if (!next) return fail(DownloadError::zip(next.error()));
    if (!next->has_value()) break;
    const ZipEntry& entry = **next;
    auto components = entry.name_decoded ? plain_components(entry.name) : std::nullopt;
    if (!components) {
      log("download_client skipped unsafe zip entry name=" +
          (entry.name_decoded ? entry.name : std::string(kUndecodableName)));
      continue;
    }
    if (names_folder(entry.name)) {
      if (auto made = platform::ensure_dir_beneath(target_dir, *components); !made) {
        return fail(io_of(made.error()));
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
