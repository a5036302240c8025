#pragma once
// Reads a zip archive from an open file in central-directory order, one entry at a time, streaming
// each entry's content. Names are UTF-8 (code page 437 unless the entry's UTF-8 flag is set).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "platform/files.hpp"

struct archive;

namespace pallund::client {

struct ZipEntry {
  std::string name;                 // empty when the name could not be decoded
  bool name_decoded = true;         // false: flagged UTF-8 but not valid UTF-8
  bool is_link = false;             // the entry records a symbolic link
  std::uint64_t declared_size = 0;  // the uncompressed size the archive records
};

struct ZipContentError {
  std::string text;             // the reader's text
  bool before_content = false;  // the content could not begin (an unsupported method, say)
};

class ZipReader {
 public:
  struct Source;  // the open file and buffers the reader's callbacks use

  // Reads from `file`'s start; the error is the reader's text.
  static Result<ZipReader, std::string> open(platform::OpenFile file);
  // A further reader of an archive that open() has read, for reading entries on another thread;
  // it makes no header pass of its own, so its headers() are empty.
  static Result<ZipReader, std::string> open_again(platform::OpenFile file);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  // Every entry's header, read in a pass of its own before the first next().
  const std::vector<ZipEntry>& headers() const { return headers_; }
  std::uint64_t entry_count() const { return headers_.size(); }

  // The next entry's header, none at the end. Encrypted entries fail here.
  Result<std::optional<ZipEntry>, std::string> next();

  // Passes over the next entry without opening it (nor refusing it); false at the end.
  Result<bool, std::string> skip();
  // The index of the entry that next() or skip() reaches.
  std::size_t position() const { return position_; }

  // The recorded link text of the current entry (is_link).
  const std::string& link_target() const { return link_target_; }

  // The next piece of the current entry's decompressed content, empty at its end; the entry's
  // checksum and size are checked at its end. The piece stays valid until the next call.
  Result<std::string_view, ZipContentError> read_block();

 private:
  ZipReader(std::unique_ptr<Source> source, archive* handle, std::vector<ZipEntry> headers);

  std::unique_ptr<Source> source_;
  archive* handle_ = nullptr;
  std::vector<ZipEntry> headers_;
  std::string link_target_;
  bool content_started_ = false;
  std::size_t position_ = 0;
};

}  // namespace pallund::client
