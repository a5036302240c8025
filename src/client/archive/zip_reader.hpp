#pragma once
// Reads a zip archive from an open file: its entries in central-directory order, any entry opened
// by its index, each entry's content streamed. Names are UTF-8 (code page 437 unless the entry's
// UTF-8 flag is set).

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
struct archive_entry;

namespace pallund::client {

struct ZipEntry {
  std::string name;                 // empty when the name could not be decoded
  bool name_decoded = true;         // false: flagged UTF-8 but not valid UTF-8
  bool is_link = false;             // the entry records a symbolic link
  std::uint64_t declared_size = 0;  // the uncompressed size the archive records
  std::uint16_t method = 0;         // the compression method the central directory records
};

struct ZipContentError {
  std::string text;             // the reader's text
  bool before_content = false;  // the content could not begin (an unsupported method, say)
};

class ZipReader {
 public:
  struct Source;  // the open file and buffers the reader's callbacks use
  struct Layout;  // the entries' headers, and where each lies among the local headers

  // Reads from `file`'s start; the error is the reader's text. Two central-directory entries that
  // share one local header are refused: the archive overlaps itself.
  static Result<ZipReader, std::string> open(platform::OpenFile file);
  // A further reader of the archive that `first` has read, for reading entries on another thread;
  // it shares the headers and makes no header pass of its own.
  static Result<ZipReader, std::string> open_again(platform::OpenFile file, const ZipReader& first);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  // Every entry's header in central-directory order, read before the first entry is opened.
  const std::vector<ZipEntry>& headers() const;
  std::uint64_t entry_count() const { return headers().size(); }
  // Whether the central directory lists the entries in the order their data lies in the file: only
  // then does opening them by increasing index never go back.
  bool in_file_order() const;

  // Opens entry `index` of the central directory for reading its content. Encrypted entries and
  // entries whose compression method the reader lacks fail here, whatever they hold.
  Result<ZipEntry, std::string> open_entry(std::size_t index);

  // The recorded link text of the open entry (is_link).
  const std::string& link_target() const { return link_target_; }

  // The next piece of the open entry's decompressed content, empty at its end; the entry's
  // checksum and size are checked at its end. The piece stays valid until the next call.
  Result<std::string_view, ZipContentError> read_block();

 private:
  ZipReader(std::unique_ptr<Source> source, archive* handle, std::shared_ptr<const Layout> layout);
  // Moves the reader's handle onto the local header at `rank` in file order.
  Result<archive_entry*, std::string> reach(std::size_t rank);

  std::unique_ptr<Source> source_;
  archive* handle_ = nullptr;
  std::shared_ptr<const Layout> layout_;
  std::string link_target_;
  bool content_started_ = false;
  std::size_t next_rank_ = 0;  // the local header the handle's next header is
};

}  // namespace pallund::client
