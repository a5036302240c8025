#pragma once
// Downloads the client archive into a new temporary file while hashing it, with one "download"
// event per received piece. The file vanishes when the returned holder goes away, and with the
// process if it is killed first.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "client/download/download_error.hpp"
#include "common/json.hpp"
#include "common/result.hpp"
#include "net/http_client.hpp"
#include "platform/temp_files.hpp"

namespace pallund::client {

// Owns the downloaded archive's temporary file; closing the last handle removes it.
class ArchiveFile {
 public:
  explicit ArchiveFile(platform::TempFile temp) : temp_(std::move(temp)) {}

  // The name it was made as, for messages.
  const std::filesystem::path& path() const { return temp_.path; }
  platform::OpenFile& writer() { return temp_.file; }
  // A second, read-only handle from the start, for the extraction.
  Result<platform::OpenFile, std::error_code> open_reader() const {
    return platform::open_reader(temp_.file);
  }

 private:
  platform::TempFile temp_;
};

struct FetchedArchive {
  std::unique_ptr<ArchiveFile> file;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

inline constexpr std::string_view kZipHttpPrefix = "ZIP HTTP ";

using EventSink = std::function<void(const Json&)>;

// A status outside 200-299 fails with Http "ZIP HTTP " + status before any file exists; the
// caller logs it.
Result<FetchedArchive, DownloadError> fetch_archive(const std::string& url,
                                                    const net::HttpOptions& options,
                                                    const EventSink& emit);

}  // namespace pallund::client
