#pragma once
// The failures of the client download, each with its display text.

#include <string>
#include <variant>

#include "client/io_failure.hpp"

namespace pallund::client {

struct DownloadError {
  enum class Kind { Http, Io, Zip, Transport, ManifestParse, Json, Sha256Mismatch, Refused };
  Kind kind;
  std::string detail;  // the payload; for Sha256Mismatch the expected digest
  IoFailure io;        // Io only
  std::string got;     // Sha256Mismatch only

  static DownloadError http(std::string text) { return {Kind::Http, std::move(text), {}, {}}; }
  static DownloadError io_error(IoFailure failure) {
    return {Kind::Io, {}, std::move(failure), {}};
  }
  static DownloadError zip(std::string text) { return {Kind::Zip, std::move(text), {}, {}}; }
  static DownloadError transport(std::string text) {
    return {Kind::Transport, std::move(text), {}, {}};
  }
  static DownloadError manifest_parse(std::string text) {
    return {Kind::ManifestParse, std::move(text), {}, {}};
  }
  static DownloadError json(std::string text) { return {Kind::Json, std::move(text), {}, {}}; }
  // An argument turned away before anything is fetched or written; shown as it is.
  static DownloadError refused(std::string text) {
    return {Kind::Refused, std::move(text), {}, {}};
  }
  static DownloadError sha256_mismatch(std::string expected, std::string got) {
    return {Kind::Sha256Mismatch, std::move(expected), {}, std::move(got)};
  }

  std::string display_text() const;
  // What the page and the log see: "ACCESS_DENIED" for permission-denied I/O, else the display
  // text.
  std::string message() const;
};

}  // namespace pallund::client
