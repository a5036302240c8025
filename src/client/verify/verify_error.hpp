#pragma once
// The failures of the checksum verification and the game start, each with its display text.

#include <string>

#include "client/io_failure.hpp"

namespace pallund::client {

struct VerifyError {
  enum class Kind { Transport, Io, Json, Http, Launch, Refused };
  Kind kind;
  std::string detail;  // the cause's own text (for Io the I/O error's text; Refused shows it alone)

  static VerifyError io_error(const IoFailure& failure) { return {Kind::Io, failure.text}; }
  std::string display_text() const;
};

}  // namespace pallund::client
