#pragma once
// Which proxy one transfer takes from the system's settings, as Windows' own HTTP stacks read them:
// the plain "host:port" for every scheme, or the entry of the address's scheme ("http=", "https=")
// and else a SOCKS entry; loopback and the bypass list go direct. Only used where no proxy
// environment variable is set.

#include <string>
#include <string_view>

#include "platform/system_proxy.hpp"

namespace pallund::net {

// The proxy for libcurl ("http://host:port", "socks4://host:port"), or "" for a direct connection.
std::string proxy_for(const platform::SystemProxy& proxy, std::string_view url);

// True when the bypass list sends `host` (a name or address, without port or brackets) direct:
// "<local>" matches names without a dot; "*" in an entry matches any run of characters, case
// apart; loopback goes direct unless the list holds "<-loopback>".
bool bypasses_proxy(std::string_view bypass, std::string_view host);

// Whether a proxy environment variable that libcurl reads is set.
bool proxy_from_environment();

}  // namespace pallund::net
