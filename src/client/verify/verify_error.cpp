#include "client/verify/verify_error.hpp"

#include "net/http_client.hpp"

namespace pallund::client {

std::string VerifyError::display_text() const {
  switch (kind) {
    case Kind::Transport:
      return net::kTransportPrefix + detail;
    case Kind::Io:
      return "IO hiba: " + detail;
    case Kind::Json:
      return "JSON hiba: " + detail;
    case Kind::Http:
      return "HTTP hiba: " + detail;
    case Kind::Launch:
      return "Indítás hiba: " + detail;
    case Kind::Refused:
      return detail;
  }
  return detail;
}

}  // namespace pallund::client
