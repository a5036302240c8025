/*
 * Puts the kind's failure prefix before the detail to form the text users see.
 */
#include "client/update/update_error.hpp"

#include "client/failure_prefix.hpp"

namespace pallund::client {

std::string UpdateError::display_text() const {
  switch (kind) {
    case Kind::Io:
      return failure_prefix::kIo + detail;
    case Kind::Transport:
      return failure_prefix::kTransport + detail;
    case Kind::Json:
      return failure_prefix::kJson + detail;
    case Kind::Http:
      return failure_prefix::kHttp + detail;
    case Kind::Refused:
      return detail;
  }
  // Reached only for a kind value outside the enumerators; it shows the detail alone.
  return detail;
}

}  // namespace pallund::client
