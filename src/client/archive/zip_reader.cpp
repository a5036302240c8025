#include "client/archive/zip_reader.hpp"

#include <archive.h>
#include <archive_entry.h>

#include "platform/utf8_locale.hpp"

namespace pallund::client {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

std::string reader_text(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown archive error";
}

// A zip reader that finds its entries through the central directory.
Result<archive*, std::string> open_handle(const std::filesystem::path& path) {
  archive* handle = archive_read_new();
  if (handle == nullptr) return fail(std::string("out of memory"));
  archive_read_support_format_zip_seekable(handle);
  // Names without the UTF-8 flag are code page 437 (the zip format's own default).
  archive_read_set_format_option(handle, "zip", "hdrcharset", "CP437");
  if (archive_read_open_filename(handle, path.c_str(), kBlockSize) != ARCHIVE_OK) {
    std::string text = reader_text(handle);
    archive_read_free(handle);
    return fail(std::move(text));
  }
  return handle;
}

// The number of entries, read as a pass over the headers only.
Result<std::uint64_t, std::string> count_entries(const std::filesystem::path& path) {
  auto handle = open_handle(path);
  if (!handle) return fail(std::move(handle).error());
  std::uint64_t count = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(*handle, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      std::string text = reader_text(*handle);
      archive_read_free(*handle);
      return fail(std::move(text));
    }
    ++count;
  }
  archive_read_free(*handle);
  return count;
}

}  // namespace

ZipReader::ZipReader(archive* handle, std::uint64_t entry_count)
    : handle_(handle), entry_count_(entry_count), buffer_(new char[kBlockSize]) {}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : handle_(other.handle_), entry_count_(other.entry_count_), buffer_(std::move(other.buffer_)) {
  other.handle_ = nullptr;
}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) archive_read_free(handle_);
    handle_ = other.handle_;
    entry_count_ = other.entry_count_;
    buffer_ = std::move(other.buffer_);
    other.handle_ = nullptr;
  }
  return *this;
}

ZipReader::~ZipReader() {
  if (handle_ != nullptr) archive_read_free(handle_);
}

Result<ZipReader, std::string> ZipReader::open(const std::filesystem::path& path) {
  platform::Utf8TextScope utf8;
  auto count = count_entries(path);
  if (!count) return fail(std::move(count).error());
  auto handle = open_handle(path);
  if (!handle) return fail(std::move(handle).error());
  return ZipReader(*handle, *count);
}

Result<std::optional<ZipEntry>, std::string> ZipReader::next() {
  platform::Utf8TextScope utf8;
  archive_entry* entry = nullptr;
  int status = archive_read_next_header(handle_, &entry);
  if (status == ARCHIVE_EOF) return std::optional<ZipEntry>();
  if (status < ARCHIVE_WARN) return fail(reader_text(handle_));
  if (archive_entry_is_encrypted(entry)) {
    return fail(std::string("encrypted entries are not supported (no password is given)"));
  }
  ZipEntry result;
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) name = archive_entry_pathname(entry);
  result.name = name != nullptr ? name : "";
  if (archive_entry_filetype(entry) == AE_IFLNK) {
    const char* target = archive_entry_symlink_utf8(entry);
    if (target == nullptr) target = archive_entry_symlink(entry);
    result.link_target = target != nullptr ? target : "";
  }
  return std::optional<ZipEntry>(std::move(result));
}

Result<bool, std::string> ZipReader::read_content(
    const std::function<bool(const char*, std::size_t)>& sink) {
  for (;;) {
    la_ssize_t got = archive_read_data(handle_, buffer_.get(), kBlockSize);
    if (got < 0) return fail(reader_text(handle_));
    if (got == 0) return true;
    if (!sink(buffer_.get(), static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace pallund::client
