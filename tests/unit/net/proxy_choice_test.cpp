// The proxy of one transfer from the system's settings: the plain and the per-scheme forms of the
// server list, and the bypass list with "<local>", wildcards and loopback.
#include "net/proxy_choice.hpp"

#include <gtest/gtest.h>

namespace pallund::net {
namespace {

TEST(ProxyChoice, TheServerForTheAddressesScheme) {
  const struct {
    const char* servers;
    const char* url;
    const char* proxy;
  } cases[] = {
      {"proxy.example:8080", "https://data.pallund.hu/latest.json", "http://proxy.example:8080"},
      {"proxy.example:8080", "http://api.pallund.hu/x", "http://proxy.example:8080"},
      {" proxy.example:8080 ", "http://api.pallund.hu/x", "http://proxy.example:8080"},
      {"http=web:80;https=secure:443", "https://data.pallund.hu/", "http://secure:443"},
      {"http=web:80;https=secure:443", "http://data.pallund.hu/", "http://web:80"},
      {"HTTPS=secure:443", "HTTPS://data.pallund.hu/", "http://secure:443"},
      {"http=web:80", "https://data.pallund.hu/", ""},
      {"ftp=files:21;socks=sox:1080", "https://data.pallund.hu/", "socks4://sox:1080"},
      {"https=socks5://sox:1080", "https://data.pallund.hu/", "socks5://sox:1080"},
      {"https=", "https://data.pallund.hu/", ""},
      {"", "https://data.pallund.hu/", ""},
  };
  for (const auto& c : cases) {
    // The second member of the settings is the bypass list, left empty so that only the server
    // choice is tested.
    EXPECT_EQ(proxy_for({c.servers, ""}, c.url), c.proxy) << c.servers << " " << c.url;
  }
}

TEST(ProxyChoice, TheBypassListAndLoopbackGoDirect) {
  const struct {
    const char* bypass;
    const char* host;
    bool direct;
  } cases[] = {
      {"", "data.pallund.hu", false},
      {"", "localhost", true},
      {"", "127.0.0.1", true},
      {"", "::1", true},
      {"", "app.localhost", true},
      {"<-loopback>", "127.0.0.1", false},
      {"<local>", "intranet", true},
      {"<local>", "data.pallund.hu", false},
      {"*.pallund.hu", "data.pallund.hu", true},
      {"*.pallund.hu", "pallund.hu", false},
      {"*.PALLUND.hu", "Data.Pallund.HU", true},
      {"192.168.*;10.*", "192.168.1.20", true},
      {"192.168.*;10.*", "172.16.0.1", false},
      {"example.com; data.pallund.hu", "data.pallund.hu", true},
      {"https://*.example.com", "www.example.com", true},
      {"*ample*", "www.example.com", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bypasses_proxy(c.bypass, c.host), c.direct) << c.bypass << " " << c.host;
  }
  // The first member is the server list and the second the bypass list.
  const platform::SystemProxy proxy{"proxy.example:8080", "<local>;*.pallund.hu"};
  // The host is taken from the address without its user part and port, so data.pallund.hu matches
  // "*.pallund.hu".
  EXPECT_EQ(proxy_for(proxy, "https://user@data.pallund.hu:8443/x"), "");
  EXPECT_EQ(proxy_for(proxy, "http://intranet/x"), "");
  // The brackets of an IPv6 host are removed before the loopback check.
  EXPECT_EQ(proxy_for(proxy, "http://[::1]:8080/x"), "");
  EXPECT_EQ(proxy_for(proxy, "https://example.com/x"), "http://proxy.example:8080");
}

}  // namespace
}  // namespace pallund::net
