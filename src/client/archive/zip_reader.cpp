#include "client/archive/zip_reader.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>

#include "platform/files.hpp"
#include "platform/os_error.hpp"
#include "platform/utf8_locale.hpp"

namespace pallund::client {
namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

std::string reader_text(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown archive error";
}

}  // namespace

// The archive file as the reader sees it: read and positioned through the platform layer, so that
// its path never has to be a narrow text that the reader would read in some code page.
class ArchiveSource {
 public:
  explicit ArchiveSource(platform::OpenFile file)
      : file_(std::move(file)), block_(new char[kBlockSize]) {}

  static la_ssize_t read(archive* handle, void* data, const void** block) {
    auto& source = *static_cast<ArchiveSource*>(data);
    auto got = source.file_.read_some(source.block_.get(), kBlockSize);
    if (!got) return report(handle, got.error());
    *block = source.block_.get();
    return static_cast<la_ssize_t>(*got);
  }

  static la_int64_t seek(archive* handle, void* data, la_int64_t offset, int whence) {
    using From = platform::OpenFile::SeekFrom;
    const From from = whence == SEEK_SET   ? From::Start
                      : whence == SEEK_END ? From::End
                                           : From::Current;
    auto at = static_cast<ArchiveSource*>(data)->file_.seek(offset, from);
    if (!at) return report(handle, at.error());
    return static_cast<la_int64_t>(*at);
  }

  static la_int64_t skip(archive* handle, void* data, la_int64_t request) {
    auto& file = static_cast<ArchiveSource*>(data)->file_;
    auto before = file.seek(0, platform::OpenFile::SeekFrom::Current);
    if (!before) return report(handle, before.error());
    auto after = file.seek(request, platform::OpenFile::SeekFrom::Current);
    if (!after) return report(handle, after.error());
    return static_cast<la_int64_t>(*after - *before);
  }

 private:
  static int report(archive* handle, const std::error_code& error) {
    archive_set_error(handle, error.value(), "%s", platform::io_error_text(error).c_str());
    return ARCHIVE_FATAL;
  }

  platform::OpenFile file_;
  std::unique_ptr<char[]> block_;
};

namespace {

struct OpenedArchive {
  archive* handle;
  std::unique_ptr<ArchiveSource> source;
};

// A zip reader that finds its entries through the central directory.
Result<OpenedArchive, std::string> open_handle(const std::filesystem::path& path) {
  auto file = platform::open_for_reading(path);
  if (!file) return fail(platform::io_error_text(file.error()));
  auto source = std::make_unique<ArchiveSource>(std::move(file).value());
  archive* handle = archive_read_new();
  if (handle == nullptr) return fail(std::string("out of memory"));
  archive_read_support_format_zip_seekable(handle);
  // Names without the UTF-8 flag are code page 437 (the zip format's own default).
  archive_read_set_format_option(handle, "zip", "hdrcharset", "CP437");
  archive_read_set_callback_data(handle, source.get());
  archive_read_set_read_callback(handle, ArchiveSource::read);
  archive_read_set_seek_callback(handle, ArchiveSource::seek);
  archive_read_set_skip_callback(handle, ArchiveSource::skip);
  if (archive_read_open1(handle) != ARCHIVE_OK) {
    std::string text = reader_text(handle);
    archive_read_free(handle);
    return fail(std::move(text));
  }
  return OpenedArchive{handle, std::move(source)};
}

// The number of entries, read as a pass over the headers only.
Result<std::uint64_t, std::string> count_entries(const std::filesystem::path& path) {
  auto opened = open_handle(path);
  if (!opened) return fail(std::move(opened).error());
  archive* handle = opened->handle;
  std::uint64_t count = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(handle, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      std::string text = reader_text(handle);
      archive_read_free(handle);
      return fail(std::move(text));
    }
    ++count;
  }
  archive_read_free(handle);
  return count;
}

}  // namespace

ZipReader::ZipReader(archive* handle, std::unique_ptr<ArchiveSource> source,
                     std::uint64_t entry_count)
    : handle_(handle),
      source_(std::move(source)),
      entry_count_(entry_count),
      buffer_(new char[kBlockSize]) {}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : handle_(other.handle_),
      source_(std::move(other.source_)),
      entry_count_(other.entry_count_),
      buffer_(std::move(other.buffer_)) {
  other.handle_ = nullptr;
}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) archive_read_free(handle_);
    handle_ = other.handle_;
    source_ = std::move(other.source_);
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
  auto opened = open_handle(path);
  if (!opened) return fail(std::move(opened).error());
  return ZipReader(opened->handle, std::move(opened->source), *count);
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
