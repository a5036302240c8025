#include "client/archive/zip_reader.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <utility>

#include "common/text.hpp"
#include "platform/os_error.hpp"
#include "platform/utf8_locale.hpp"

namespace pallund::client {

// The open file libarchive reads through our callbacks, and the buffers it hands over.
struct ZipReader::Source {
  static constexpr std::size_t kBlockSize = std::size_t{256} * 1024;
  platform::OpenFile file;
  std::unique_ptr<char[]> block{new char[kBlockSize]};    // raw archive bytes
  std::unique_ptr<char[]> content{new char[kBlockSize]};  // an entry's decompressed bytes
};

namespace {

using Source = ZipReader::Source;

std::string reader_text(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text::one_line(text) : "unknown archive error";
}

void set_system_error(archive* handle, const std::error_code& error) {
  archive_set_error(handle, error.value(), "%s", platform::io_error_text(error).c_str());
}

la_ssize_t read_block_of(archive* handle, void* data, const void** buffer) {
  auto& source = *static_cast<Source*>(data);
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
  const char* name = archive_entry_pathname_utf8(entry);
  header.name_decoded = name != nullptr;
  header.name = name != nullptr ? name : "";
  header.is_link = archive_entry_filetype(entry) == AE_IFLNK;
  const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  header.declared_size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  return header;
}

// Every entry's header, as a pass over the headers only.
Result<std::vector<ZipEntry>, std::string> read_headers(Source& source) {
  auto handle = open_handle(source);
  if (!handle) return fail(std::move(handle).error());
  std::vector<ZipEntry> headers;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(*handle, &entry);
    if (status == ARCHIVE_EOF) break;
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

}  // namespace

ZipReader::ZipReader(std::unique_ptr<Source> source, archive* handle, std::vector<ZipEntry> headers)
    : source_(std::move(source)), handle_(handle), headers_(std::move(headers)) {}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : source_(std::move(other.source_)),
      handle_(std::exchange(other.handle_, nullptr)),
      headers_(std::move(other.headers_)),
      link_target_(std::move(other.link_target_)),
      content_started_(other.content_started_),
      position_(other.position_) {}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) archive_read_free(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    source_ = std::move(other.source_);
    headers_ = std::move(other.headers_);
    link_target_ = std::move(other.link_target_);
    content_started_ = other.content_started_;
    position_ = other.position_;
  }
  return *this;
}

ZipReader::~ZipReader() {
  if (handle_ != nullptr) archive_read_free(handle_);
}

Result<ZipReader, std::string> ZipReader::open(platform::OpenFile file) {
  platform::Utf8TextScope utf8;
  auto source = std::make_unique<Source>();
  source->file = std::move(file);
  auto headers = read_headers(*source);
  if (!headers) return fail(std::move(headers).error());
  auto handle = open_handle(*source);
  if (!handle) return fail(std::move(handle).error());
  return ZipReader(std::move(source), *handle, std::move(*headers));
}

Result<ZipReader, std::string> ZipReader::open_again(platform::OpenFile file) {
  // The name conversion that the reader sets up here follows the thread's character set.
  platform::Utf8TextScope utf8;
  auto source = std::make_unique<Source>();
  source->file = std::move(file);
  auto handle = open_handle(*source);
  if (!handle) return fail(std::move(handle).error());
  return ZipReader(std::move(source), *handle, {});
}

Result<bool, std::string> ZipReader::skip() {
  platform::Utf8TextScope utf8;
  archive_entry* entry = nullptr;
  int status = archive_read_next_header(handle_, &entry);
  if (status == ARCHIVE_EOF) return false;
  if (status < ARCHIVE_WARN) return fail(reader_text(handle_));
  ++position_;
  return true;
}

Result<std::optional<ZipEntry>, std::string> ZipReader::next() {
  platform::Utf8TextScope utf8;
  archive_entry* entry = nullptr;
  int status = archive_read_next_header(handle_, &entry);
  if (status == ARCHIVE_EOF) return std::optional<ZipEntry>();
  if (status < ARCHIVE_WARN) return fail(reader_text(handle_));
  ++position_;
  if (archive_entry_is_encrypted(entry)) {
    return fail(std::string("encrypted entries are not supported (no password is given)"));
  }
  ZipEntry result = header_of(entry);
  link_target_.clear();
  if (result.is_link) {
    const char* target = archive_entry_symlink_utf8(entry);
    if (target == nullptr) target = archive_entry_symlink(entry);
    link_target_ = target != nullptr ? target : "";
  }
  content_started_ = false;
  return std::optional<ZipEntry>(std::move(result));
}

Result<std::string_view, ZipContentError> ZipReader::read_block() {
  la_ssize_t got = archive_read_data(handle_, source_->content.get(), Source::kBlockSize);
  if (got < 0) {
    // A warning is a check at the entry's end (checksum, size); worse before any byte means the
    // content could not even begin.
    return fail(ZipContentError{reader_text(handle_), !content_started_ && got < ARCHIVE_WARN});
  }
  if (got > 0) content_started_ = true;
  return std::string_view(source_->content.get(), static_cast<std::size_t>(got));
}

}  // namespace pallund::client
