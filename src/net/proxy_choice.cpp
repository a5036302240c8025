/*
 * Chooses the proxy for one address from the system's proxy settings, and tells whether an
 * environment variable already names a proxy. proxy_for first runs the host through
 * bypasses_proxy. It then reads the server list either as one server for every scheme or as
 * name=server entries, one per scheme. An empty result means a direct connection.
 */
#include "net/proxy_choice.hpp"

#include <cstdlib>
#include <vector>

#include "common/text.hpp"

namespace pallund::net {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> entries(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    // Entries are split on semicolons and on spaces, so "a; b" and "a b" both give a and b; empty
    // pieces are dropped.
    const std::size_t end = list.find_first_of("; ");
    const std::string_view entry = trimmed(list.substr(0, end));
    if (!entry.empty()) out.push_back(entry);
    // With no separator left, the last entry has just been taken and the loop ends.
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return out;
}

std::string_view without_scheme(std::string_view text) {
  const std::size_t at = text.find("://");
  return at == std::string_view::npos ? text : text.substr(at + 3);
}

// The host of an address, lower-cased, without user part, port or IPv6 brackets.
std::string host_of(std::string_view url) {
  std::string_view rest = without_scheme(url);
  // The path, query and fragment are cut before looking for a user part, so an @ in the path is
  // not taken for one.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    rest.remove_prefix(at + 1);
  }
  if (rest.starts_with('[')) {
    rest = rest.substr(1, rest.find(']') - 1);
  } else {
    // Without brackets, the port is cut at the first colon: user@Host:8080 gives host after
    // lower-casing.
    rest = rest.substr(0, rest.find(':'));
  }
  return text::ascii_lower(rest);
}

// "*" matches any run of characters; the rest compares case apart (`text` is lower case).
bool matches(std::string_view pattern, std::string_view text) {
  return text::wildcard_match(text::ascii_lower(pattern), text);
}

bool is_loopback(std::string_view host) {
  return host == "localhost" || host.ends_with(".localhost") || host.starts_with("127.") ||
         host == "::1";
}

std::string with_scheme(std::string_view server, std::string_view scheme) {
  if (server.find("://") != std::string_view::npos) return std::string(server);
  return std::string(scheme) + "://" + std::string(server);
}

}  // namespace

bool bypasses_proxy(std::string_view bypass, std::string_view host) {
  const std::string name = text::ascii_lower(host);
  // Loopback hosts bypass the proxy unless the list holds <-loopback>, so the whole list is
  // scanned for it before any match.
  bool loopback_direct = true;
  for (const std::string_view entry : entries(bypass)) {
    if (entry == "<-loopback>") loopback_direct = false;
  }
  if (loopback_direct && is_loopback(name)) return true;
  for (const std::string_view entry : entries(bypass)) {
    // <local> matches plain names without dots or colons, such as intranet, but not
    // intranet.example or an IPv6 address.
    if (entry == "<local>") {
      if (!name.empty() && name.find('.') == std::string::npos &&
          name.find(':') == std::string::npos) {
        return true;
      }
    } else if (matches(without_scheme(entry), name)) {
      return true;
    }
  }
  return false;
}

std::string proxy_for(const platform::SystemProxy& proxy, std::string_view url) {
  const std::string host = host_of(url);
  if (bypasses_proxy(proxy.bypass, host)) return "";
  // An address without :// yields the whole address, which then matches no scheme entry.
  const std::string scheme = text::ascii_lower(url.substr(0, url.find("://")));
  if (proxy.servers.find('=') == std::string::npos) {
    const std::vector<std::string_view> all = entries(proxy.servers);
    return all.empty() ? "" : with_scheme(all.front(), "http");
  }
  std::string socks;
  for (const std::string_view entry : entries(proxy.servers)) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string name = text::ascii_lower(trimmed(entry.substr(0, equals)));
    const std::string_view server = trimmed(entry.substr(equals + 1));
    if (server.empty()) continue;
    if (name == scheme) return with_scheme(server, "http");
    if (name == "socks") socks = with_scheme(server, "socks4");
  }
  return socks;
}

bool proxy_from_environment() {
  // Only these names count. HTTP_PROXY and no_proxy are not checked, so no_proxy alone does not
  // stop the system proxy from being used.
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (value && *value) return true;
  }
  return false;
}

}  // namespace pallund::net
