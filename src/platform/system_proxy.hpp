#pragma once
// The proxy that the user set in the system's own settings, for the host's downloads. The proxy
// environment variables come first wherever they are set; the HTTP client reads them itself.

#include <optional>
#include <string>

namespace pallund::platform {

struct SystemProxy {
  // "host:port" for every scheme, or per scheme: "http=host:port;https=host:port;socks=host:port".
  std::string servers;
  // Addresses that go direct, ";"-separated: host names and addresses with "*" wildcards, and
  // "<local>" for host names without a dot.
  std::string bypass;
};

// Windows: the Internet Settings' "ProxyEnable", "ProxyServer" and "ProxyOverride" of the user.
// Linux: none.
std::optional<SystemProxy> system_proxy();

}  // namespace pallund::platform
