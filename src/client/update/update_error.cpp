#include "client/update/update_error.hpp"

#include "net/http_client.hpp"

namespace pallund::client {

std::string UpdateError::display_text() const {
  switch (kind) {
    case Kind::Io:
      return "IO hiba: " + detail;
    case Kind::Transport:
      return net::kTransportPrefix + detail;
    case Kind::Json:
      return "JSON hiba: " + detail;
    case Kind::Http:
      return "HTTP hiba: " + detail;
    case Kind::Refused:
      return detail;
  }
  return detail;
}

}  // namespace pallund::client
