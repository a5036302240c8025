/*
 * Builds the user-facing text of a failure: the detail behind its kind's prefix, or the detail
 * alone for a refusal.
 */
#include "client/verify/verify_error.hpp"

#include "client/failure_prefix.hpp"

namespace pallund::client {

std::string VerifyError::display_text() const {
  switch (kind) {
    case Kind::Transport:
      return failure_prefix::kTransport + detail;
    case Kind::Io:
      return failure_prefix::kIo + detail;
    case Kind::Json:
      return failure_prefix::kJson + detail;
    case Kind::Http:
      return failure_prefix::kHttp + detail;
    case Kind::Launch:
      return failure_prefix::kLaunch + detail;
    case Kind::Refused:
      return detail;
  }
  // Reached only for a kind value outside the enumerators.
  return detail;
}

}  // namespace pallund::client
