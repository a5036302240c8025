#pragma once
// The failures of the update check and of reading version.json, each with its display text.

#include <string>

namespace pallund::client {

struct UpdateError {
  enum class Kind { Io, Transport, Json, Http, Refused };  // Refused: the detail alone
  Kind kind;
  std::string detail;

  std::string display_text() const;
};

}  // namespace pallund::client
