/*
 * Reads zip archives through libarchive, with callbacks over a platform file, and pairs
 * libarchive's entries, which arrive in local-header order, with the central directory's records.
 * open builds a shared Layout: it reads the directory, reads every header in one pass, ranks the
 * records by header offset and takes their methods, then opens a fresh handle for content.
 * open_again reuses that layout with another file handle, without reading it again. open_entry
 * maps a directory index to its rank and moves the handle forward to it (restarting when it must
 * go back), checks encryption and method support and keeps any link target; read_block then
 * returns the entry's decompressed bytes in pieces of up to 256 KiB.
 */
#include "client/archive/zip_reader.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "client/archive/central_directory.hpp"
#include "common/text.hpp"
#include "platform/os_error.hpp"
#include "platform/utf8_locale.hpp"

namespace pallund::client {

// The open file libarchive reads through our callbacks, and the buffers it hands over.
struct ZipReader::Source {
  // Both buffers are 256 KiB, allocated once per source.
  static constexpr std::size_t kBlockSize = std::size_t{256} * 1024;
  platform::OpenFile file;
  // The block handed to libarchive on each read callback; its bytes stay valid until the next
  // callback refills it.
  std::unique_ptr<char[]> block{new char[kBlockSize]};    // raw archive bytes
  // Each read_block reuses this buffer, so a view it returned lasts only until the next
  // read_block.
  std::unique_ptr<char[]> content{new char[kBlockSize]};  // an entry's decompressed bytes
};

namespace {

using Source = ZipReader::Source;

// libarchive's text flattened to one line; no text gives a fixed message.
std::string reader_text(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text::one_line(text) : "unknown archive error";
}

void set_system_error(archive* handle, const std::error_code& error) {
  // Puts the OS error code and its text into libarchive's error, so reader_text reports the OS
  // cause.
  archive_set_error(handle, error.value(), "%s", platform::io_error_text(error).c_str());
}

la_ssize_t read_block_of(archive* handle, void* data, const void** buffer) {
  auto& source = *static_cast<Source*>(data);
  // A read of zero bytes reaches libarchive as the end of the data.
  auto got = source.file.read_some(source.block.get(), Source::kBlockSize);
  if (!got) {
    set_system_error(handle, got.error());
    return ARCHIVE_FATAL;
  }
  *buffer = source.block.get();
  return static_cast<la_ssize_t>(*got);
}

la_int64_t seek_in(archive* handle, void* data, la_int64_t offset, int whence) {
  auto& source = *static_cast<Source*>(data);
  // Any whence other than SEEK_SET or SEEK_CUR counts as seeking from the end.
  const platform::SeekFrom from = whence == SEEK_SET   ? platform::SeekFrom::Start
                                  : whence == SEEK_CUR ? platform::SeekFrom::Current
                                                       : platform::SeekFrom::End;
  auto position = source.file.seek(offset, from);
  if (!position) {
    set_system_error(handle, position.error());
    return ARCHIVE_FATAL;
  }
  return static_cast<la_int64_t>(*position);
}

// A zip reader over `source` from its start, finding its entries through the central directory.
Result<archive*, std::string> open_handle(Source& source) {
  // Rewinding first makes each new handle start at the archive's start, whatever was read before.
  if (auto rewound = source.file.seek(0, platform::SeekFrom::Start); !rewound) {
    return fail(platform::io_error_text(rewound.error()));
  }
  archive* handle = archive_read_new();
  if (handle == nullptr) return fail(std::string("out of memory"));
  archive_read_support_format_zip_seekable(handle);
  // Names without the UTF-8 flag are code page 437 (the zip format's own default).
  archive_read_set_format_option(handle, "zip", "hdrcharset", "CP437");
  archive_read_set_read_callback(handle, read_block_of);
  archive_read_set_seek_callback(handle, seek_in);
  archive_read_set_callback_data(handle, &source);
  // On failure the handle is freed here, so the caller gets only the text.
  if (archive_read_open1(handle) != ARCHIVE_OK) {
    std::string text = reader_text(handle);
    archive_read_free(handle);
    return fail(std::move(text));
  }
  return handle;
}

// A name the reader could not decode comes with a warning and no text.
ZipEntry header_of(archive_entry* entry) {
  ZipEntry header;
  // An undecodable name leaves name_decoded false and the name empty.
  const char* name = archive_entry_pathname_utf8(entry);
  header.name_decoded = name != nullptr;
  header.name = name != nullptr ? name : "";
  header.is_link = archive_entry_filetype(entry) == AE_IFLNK;
  // A size that is unset or not positive is recorded as 0.
  const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  header.declared_size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  return header;
}

// Every entry's header in the order the reader meets them: the order of their local headers.
Result<std::vector<ZipEntry>, std::string> read_headers(Source& source) {
  auto handle = open_handle(source);
  if (!handle) return fail(std::move(handle).error());
  std::vector<ZipEntry> headers;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(*handle, &entry);
    if (status == ARCHIVE_EOF) break;
    // OK and warning results continue; anything worse ends the pass with the reader's text.
    if (status < ARCHIVE_WARN) {
      std::string text = reader_text(*handle);
      archive_read_free(*handle);
      return fail(std::move(text));
    }
    headers.push_back(header_of(entry));
  }
  archive_read_free(*handle);
  return headers;
}

// Stored, deflated and PPMd always count as supported; bzip2, LZMA, xz and zstd count only when
// libarchive reports a version for the library that decodes them.
bool method_supported(std::uint16_t method) {
  switch (method) {
    case 0:   // stored
    case 8:   // deflated
    case 98:  // PPMd, built into the reader
      return true;
    case 12:
      return archive_bzlib_version() != nullptr;
    case 14:
    case 95:
      return archive_liblzma_version() != nullptr;
    case 93:
      return archive_libzstd_version() != nullptr;
    default:
      return false;
  }
}

// Used only in the unsupported-method error text; any number not listed is "unknown".
std::string method_name(std::uint16_t method) {
  switch (method) {
    case 1:
      return "shrinking";
    case 2:
    case 3:
    case 4:
    case 5:
      return "reduced";
    case 6:
      return "imploded";
    case 9:
      return "deflation-64-bit";
    case 10:
      return "ibm-terse";
    case 12:
      return "bzip2";
    case 14:
      return "lzma";
    case 18:
      return "ibm-terse-new";
    case 19:
      return "ibm-lz777";
    case 93:
      return "zstd";
    case 95:
      return "xz";
    case 96:
      return "jpeg";
    case 97:
      return "wav-pack";
    case 98:
      return "ppmd-1";
    case 99:
      return "aes";
    default:
      return "unknown";
  }
}

}  // namespace

struct ZipReader::Layout {
  // Indexed by central-directory position, with each record's method filled in from the directory.
  std::vector<ZipEntry> headers;  // central-directory order
  // Index to rank, where rank k is the k-th header the reader meets, i.e. the k-th smallest header
  // offset.
  std::vector<std::size_t> rank;  // each entry's place among the local headers
  // Stays true only when every record's rank equals its index.
  bool in_file_order = true;
};

namespace {

// The reader meets the entries in the order of their local headers; the central directory's own
// order and methods come from reading it directly. Each of its records must name a local header
// of its own for the two to be matched.
Result<std::shared_ptr<const ZipReader::Layout>, std::string> read_layout(Source& source) {
  auto records = read_central_directory(source.file);
  if (!records) return fail(std::move(records).error());
  auto met = read_headers(source);
  if (!met) return fail(std::move(met).error());
  // Record indices sorted by header offset; equal offsets keep their order, but the check below
  // rejects them anyway.
  std::vector<std::size_t> by_offset(records->size());
  for (std::size_t i = 0; i < by_offset.size(); ++i) by_offset[i] = i;
  std::stable_sort(by_offset.begin(), by_offset.end(), [&](std::size_t a, std::size_t b) {
    return (*records)[a].header_offset < (*records)[b].header_offset;
  });
  // After sorting, two records sharing a local header are neighbours.
  for (std::size_t i = 1; i < by_offset.size(); ++i) {
    if ((*records)[by_offset[i]].header_offset == (*records)[by_offset[i - 1]].header_offset) {
      return fail(
          std::string("two entries of the zip archive's central directory share one "
                      "local header"));
    }
  }
  // Pairing by rank needs exactly one header met per directory record.
  if (met->size() != records->size()) {
    return fail(std::string("the zip archive's entries do not match its central directory"));
  }
  ZipReader::Layout layout;
  // Filled with a value: a default-constructed run trips GCC 12's null-dereference warning at -O3.
  layout.rank.assign(records->size(), 0);
  layout.headers.resize(records->size());
  // Pairs the k-th smallest offset with the k-th header met, e.g. offsets [500, 0, 200] sort to
  // [1, 2, 0], so record 0 takes the third header met and in_file_order becomes false.
  for (std::size_t rank = 0; rank < by_offset.size(); ++rank) {
    const std::size_t index = by_offset[rank];
    layout.rank[index] = rank;
    layout.headers[index] = std::move((*met)[rank]);
    // The directory's method replaces whatever the header pass held.
    layout.headers[index].method = (*records)[index].method;
    if (rank != index) layout.in_file_order = false;
  }
  return std::make_shared<const ZipReader::Layout>(std::move(layout));
}

}  // namespace

ZipReader::ZipReader(std::unique_ptr<Source> source, archive* handle,
                     std::shared_ptr<const Layout> layout)
    : source_(std::move(source)), handle_(handle), layout_(std::move(layout)) {}

// The moved-from reader's handle is set to null, so its destructor frees nothing.
ZipReader::ZipReader(ZipReader&& other) noexcept
    : source_(std::move(other.source_)),
      handle_(std::exchange(other.handle_, nullptr)),
      layout_(std::move(other.layout_)),
      link_target_(std::move(other.link_target_)),
      content_started_(other.content_started_),
      next_rank_(other.next_rank_) {}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    // The reader's own handle is freed before it takes the other one's, so neither handle leaks or
    // is freed twice.
    if (handle_ != nullptr) archive_read_free(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    source_ = std::move(other.source_);
    layout_ = std::move(other.layout_);
    link_target_ = std::move(other.link_target_);
    content_started_ = other.content_started_;
    next_rank_ = other.next_rank_;
  }
  return *this;
}

ZipReader::~ZipReader() {
  if (handle_ != nullptr) archive_read_free(handle_);
}

const std::vector<ZipEntry>& ZipReader::headers() const {
  return layout_->headers;
}
bool ZipReader::in_file_order() const {
  return layout_->in_file_order;
}

Result<ZipReader, std::string> ZipReader::open(platform::OpenFile file) {
  // As in open_again, the scope covers the header pass and the handle opened here.
  platform::Utf8TextScope utf8;
  auto source = std::make_unique<Source>();
  source->file = std::move(file);
  // The layout pass uses its own handle; open_handle then rewinds for the handle that reads
  // content, which starts at rank 0.
  auto layout = read_layout(*source);
  if (!layout) return fail(std::move(layout).error());
  auto handle = open_handle(*source);
  if (!handle) return fail(std::move(handle).error());
  return ZipReader(std::move(source), *handle, std::move(*layout));
}

Result<ZipReader, std::string> ZipReader::open_again(platform::OpenFile file,
                                                     const ZipReader& first) {
  // The name conversion that the reader sets up here follows the thread's character set.
  platform::Utf8TextScope utf8;
  auto source = std::make_unique<Source>();
  source->file = std::move(file);
  auto handle = open_handle(*source);
  if (!handle) return fail(std::move(handle).error());
  // The first reader's layout is shared, not copied, so both readers must be opened on the same
  // archive.
  return ZipReader(std::move(source), *handle, first.layout_);
}

// Moves the handle to the entry of the given rank: forward by reading headers, or from a reopened
// handle when that rank is already behind, e.g. with next_rank_=3 and rank=1 it reopens and reads
// two headers, leaving next_rank_=2.
Result<archive_entry*, std::string> ZipReader::reach(std::size_t rank) {
  if (rank < next_rank_) {
    // The handle only moves forward: start it again from the archive's start.
    auto handle = open_handle(*source_);
    if (!handle) return fail(std::move(handle).error());
    // The old handle is freed only once the new one has opened, so a failed reopen keeps the
    // reader as it was.
    archive_read_free(handle_);
    handle_ = *handle;
    next_rank_ = 0;
  }
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(handle_, &entry);
    if (status == ARCHIVE_EOF) return fail(std::string("unexpected end of the archive"));
    if (status < ARCHIVE_WARN) return fail(reader_text(handle_));
    // Compares before incrementing, so next_rank_ ends one past the entry returned.
    if (next_rank_++ == rank) return entry;
  }
}

Result<ZipEntry, std::string> ZipReader::open_entry(std::size_t index) {
  platform::Utf8TextScope utf8;
  // .at throws for an index beyond the directory.
  auto entry = reach(layout_->rank.at(index));
  if (!entry) return fail(std::move(entry).error());
  if (archive_entry_is_encrypted(*entry)) {
    return fail(std::string("encrypted entries are not supported (no password is given)"));
  }
  const ZipEntry& header = layout_->headers[index];
  // E.g. method 9 fails with "Unsupported ZIP compression method (9: deflation-64-bit)".
  if (!method_supported(header.method)) {
    return fail("Unsupported ZIP compression method (" + std::to_string(header.method) + ": " +
                method_name(header.method) + ")");
  }
  link_target_.clear();
  if (header.is_link) {
    const char* target = archive_entry_symlink_utf8(*entry);
    // The raw target is used when no UTF-8 form is available, and empty when neither exists.
    if (target == nullptr) target = archive_entry_symlink(*entry);
    link_target_ = target != nullptr ? target : "";
  }
  // Reset for each entry, so a failure on the first read counts as the content never beginning.
  content_started_ = false;
  return header;
}
Result<std::string_view, ZipContentError> ZipReader::read_block() {
  // Reads from the entry open_entry last reached; 0 bytes means the entry's end.
  la_ssize_t got = archive_read_data(handle_, source_->content.get(), Source::kBlockSize);
  if (got < 0) {
    // A warning is a check at the entry's end (checksum, size); worse before any byte means the
    // content could not even begin.
    return fail(ZipContentError{reader_text(handle_), !content_started_ && got < ARCHIVE_WARN});
  }
  if (got > 0) content_started_ = true;
  // A view into the shared content buffer, overwritten by the next call.
  return std::string_view(source_->content.get(), static_cast<std::size_t>(got));
}

}  // namespace pallund::client
