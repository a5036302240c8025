#include "client/download/archive_fetch.hpp"

#include <optional>

#include "client/download/download_events.hpp"
#include "client/hash/sha256.hpp"
#include "net/http_client.hpp"
#include "net/http_status.hpp"

namespace pallund::client {
namespace {

// Streams the body into the temporary file and the digest as it arrives.
class ArchiveSink final : public net::ResponseSink {
 public:
  explicit ArchiveSink(const EventSink& emit) : emit_(emit) {}

  bool on_head(const net::ResponseHead& head) override {
    if (!head.success()) {
      error = DownloadError::http(std::string(kZipHttpPrefix) + net::status_text(head.status));
      return false;
    }
    total_ = head.content_length;
    auto temp = platform::create_vanishing_temp_file();
    if (!temp) {
      error = DownloadError::io_error(IoFailure::from(temp.error()));
      return false;
    }
    file = std::make_unique<ArchiveFile>(std::move(temp).value());
    return true;
  }

  bool on_chunk(const char* data, std::size_t size) override {
    if (auto written = file->writer().write_all(data, size); !written) {
      IoFailure failure = IoFailure::from(written.error());
      failure.text += " at path \"" + file->path().string() + "\"";
      error = DownloadError::io_error(std::move(failure));
      return false;
    }
    sha_.update(data, size);
    downloaded_ += size;
    emit_(download_event::download(downloaded_, total_));
    return true;
  }

  std::string digest() { return sha_.finish_hex(); }

  std::optional<DownloadError> error;
  std::unique_ptr<ArchiveFile> file;

 private:
  const EventSink& emit_;
  Sha256 sha_;
  std::optional<std::uint64_t> total_;
  std::uint64_t downloaded_ = 0;
};

}  // namespace

Result<FetchedArchive, DownloadError> fetch_archive(const std::string& url,
                                                    const net::HttpOptions& options,
                                                    const EventSink& emit) {
  ArchiveSink sink(emit);
  auto result = net::http_get(url, sink, options);
  if (sink.error) return fail(std::move(*sink.error));
  if (!result) return fail(DownloadError::transport(result.error().text));
  if (!sink.file) return fail(DownloadError::transport("the response ended before its head"));
  return FetchedArchive{std::move(sink.file), sink.digest()};
}

}  // namespace pallund::client
