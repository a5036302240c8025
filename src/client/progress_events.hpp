#pragma once
// What the download's and the verification's progress events have in common: the "status" and
// "error" payloads, and how a percentage is computed.

#include <cstdint>
#include <string>

#include "common/json.hpp"

namespace pallund::client {

// The quotient first, then the multiplication by 100, in double precision.
inline double percent_of(std::uint64_t part, std::uint64_t whole) {
  return static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

namespace progress_event {

inline Json status(const std::string& message) {
  return Json{{"type", "status"}, {"message", message}};
}

// Carries the same text as the rejection of the call.
inline Json error(const std::string& message) {
  return Json{{"type", "error"}, {"message", message}};
}

}  // namespace progress_event
}  // namespace pallund::client
