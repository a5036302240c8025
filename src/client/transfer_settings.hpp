#pragma once
// How the game-client commands reach the client-data host: the extra CA they trust and the limits
// after which a silent or trickling server counts as a failed transfer.

#include <string>

#include "net/http_client.hpp"

namespace pallund::client {

struct TransferSettings {
  std::string extra_ca_file;          // trusted besides the system's CAs; empty: none
  long connect_timeout_seconds = 30;  // name lookup, TCP and TLS together
  long stall_timeout_seconds = 60;    // below 1 byte/s for this long ends the transfer
};

inline net::HttpOptions http_options(const TransferSettings& settings) {
  net::HttpOptions options;
  options.extra_ca_file = settings.extra_ca_file;
  options.connect_timeout_seconds = settings.connect_timeout_seconds;
  options.stall_timeout_seconds = settings.stall_timeout_seconds;
  return options;
}

}  // namespace pallund::client
