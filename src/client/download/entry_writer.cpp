/*
 * Writes one already-opened zip entry into a temporary file beside its destination. Content is
 * pulled from the ZipReader block by block, while a link's recorded text is written in one piece.
 * If writing or closing fails, the temporary file is removed again. The entry must be open on the
 * reader before the call, because the first block is read here.
 */
#include "client/download/entry_writer.hpp"

#include "common/line_escape.hpp"
#include "platform/files.hpp"

namespace pallund::client {
namespace {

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
                                         platform::OpenFile& file, std::string_view first,
                                         const StopCheck& stopped) {
  std::uint64_t written = 0;
  for (std::string_view block = first; !block.empty();) {
    // The check runs before each write, so oversized content fails before the excess reaches the
    // file. The subtraction cannot underflow, because written never passes declared_size. For
    // example, with 10 declared and blocks of 6 and 6, the second block finds 4 bytes left and
    // fails.
    if (block.size() > entry.declared_size - written) return fail(larger_than_declared(entry));
    // The stop is checked once per block. A stopped or failed copy leaves a partial file, which
    // write_entry_beside removes.
    if (stopped()) return fail(DownloadError::zip("stopped"));
    if (auto done = write_bytes(file, block); !done) return done;
    written += block.size();
    auto next = reader.read_block();
    // Once content has begun, any reader failure is reported as Io, whatever its before_content
    // flag says.
    if (!next) return fail(DownloadError::io_error(IoFailure::with_text(next.error().text)));
    block = *next;
  }
  return {};
}

}  // namespace

std::vector<std::string> temp_components(std::vector<std::string> components,
                                         const std::string& temp_name) {
  // The temporary file's path is the entry's path with the last component swapped for temp_name.
  // An empty list stays empty.
  if (!components.empty()) components.back() = temp_name;
  return components;
}

Result<void, DownloadError> write_entry_beside(ZipReader& reader, const ZipEntry& entry,
                                               const std::string& target_dir,
                                               const std::vector<std::string>& components,
                                               const std::string& temp_name,
                                               const StopCheck& stopped) {
  // A link entry's content is its recorded text, so read_block is never called for it.
  std::string_view first = reader.link_target();
  if (!entry.is_link) {
    auto block = reader.read_block();
    // A failure on the first block can still be an unsupported method, which counts as a Zip
    // error; any other failure counts as Io.
    if (!block) {
      const auto& error = block.error();
      return fail(error.before_content ? DownloadError::zip(error.text)
                                       : DownloadError::io_error(IoFailure::with_text(error.text)));
    }
    first = *block;
  }
  auto file = platform::create_temp_beside(target_dir, components, temp_name);
  if (!file) return fail(io_of(file.error()));
  // A recorded symbolic link becomes a plain file holding the link's text.
  auto copied = entry.is_link ? write_bytes(*file, first)
                              : copy_content(reader, entry, *file, first, stopped);
  // The file is closed whatever the copy returned. A close failure only replaces a success, so the
  // first error is kept.
  auto closed = file->close();
  if (copied && !closed) copied = fail(io_of(closed.error()));
  if (!copied) {
    (void)platform::remove_file_beneath(target_dir, temp_components(components, temp_name));
  }
  return copied;
}

}  // namespace pallund::client
