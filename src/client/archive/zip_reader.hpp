#pragma once
// Reads a zip archive from a file in central-directory order, one entry at a time, streaming
// each entry's content. Names are UTF-8 (code page 437 unless the entry's UTF-8 flag is set).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.hpp"

struct archive;

namespace pallund::client {

class ArchiveSource;

struct ZipEntry {
  std::string name;
  std::optional<std::string> link_target;  // the entry records a symbolic link
};

class ZipReader {
 public:
  // The error is the reader's text.
  static Result<ZipReader, std::string> open(const std::filesystem::path& path);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  std::uint64_t entry_count() const { return entry_count_; }

  // The next entry's header, none at the end. Encrypted entries fail here.
  Result<std::optional<ZipEntry>, std::string> next();

  // Streams the current entry's decompressed content; the entry's checksum is checked at its end.
  // Gives false when `sink` stopped it (the sink keeps its own error); the error is the reader's
  // text.
  Result<bool, std::string> read_content(const std::function<bool(const char*, std::size_t)>& sink);

 private:
  ZipReader(archive* handle, std::unique_ptr<ArchiveSource> source, std::uint64_t entry_count);
  archive* handle_ = nullptr;
  std::unique_ptr<ArchiveSource> source_;  // outlives handle_, which reads through it
  std::uint64_t entry_count_ = 0;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace pallund::client
