#include "client/download/archive_fetch.hpp"

#include <optional>

#include "client/download/download_events.hpp"
#include "client/download/piece_pipeline.hpp"
#include "client/hash/sha256.hpp"
#include "net/http_client.hpp"
#include "net/http_status.hpp"

namespace pallund::client {
namespace {

// Streams the body into the temporary file and the digest as it arrives, through a pipeline that
// stores and digests one piece while the next is received. One "download" event per stored piece.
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
    pipeline_ = std::make_unique<PiecePipeline>(
        [this](std::string_view piece) { return store(piece); },
        [this](std::string_view piece) { sha_.update(piece.data(), piece.size()); });
    return true;
  }

  bool on_chunk(const char* data, std::size_t size) override { return pipeline_->add(data, size); }

  // Waits for the last piece; the store's failure, if any, is in `error` afterwards.
  void finish() {
    if (pipeline_) (void)pipeline_->finish();
  }

  std::string digest() { return sha_.finish_hex(); }

  std::optional<DownloadError> error;
  std::unique_ptr<ArchiveFile> file;

 private:
  // On the pipeline's storing thread.
  bool store(std::string_view piece) {
    if (auto written = file->writer().write_all(piece.data(), piece.size()); !written) {
      IoFailure failure = IoFailure::from(written.error());
      failure.text += " at path \"" + file->path().string() + "\"";
      error = DownloadError::io_error(std::move(failure));
      return false;
    }
    downloaded_ += piece.size();
    emit_(download_event::download(downloaded_, total_));
    return true;
  }

  const EventSink& emit_;
  Sha256 sha_;
  std::optional<std::uint64_t> total_;
  std::uint64_t downloaded_ = 0;
  std::unique_ptr<PiecePipeline> pipeline_;
};

}  // namespace

Result<FetchedArchive, DownloadError> fetch_archive(const std::string& url,
                                                    const net::HttpOptions& options,
                                                    const EventSink& emit) {
  ArchiveSink sink(emit);
  auto result = net::http_get(url, sink, options);
  sink.finish();
  if (sink.error) return fail(std::move(*sink.error));
  if (!result) return fail(DownloadError::transport(result.error().text));
  if (!sink.file) return fail(DownloadError::transport("the response ended before its head"));
  return FetchedArchive{std::move(sink.file), sink.digest()};
}

}  // namespace pallund::client
