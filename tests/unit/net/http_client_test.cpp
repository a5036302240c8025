// The HTTP client's limits against hostile servers: the stand-in's fault switches, and a listener
// that never answers.
#include "net/http_client.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/standin.hpp"

namespace pallund::testing {
namespace {

// Every test starts and ends with the shared Standin reset, so fault switches set by one test
// never carry over to the next.
class HttpLimits : public ::testing::Test {
 protected:
  HttpLimits() : standin_(Standin::shared()) { standin_.reset(); }
  ~HttpLimits() override { standin_.reset(); }

  // Adds the Standin's CA file as an extra CA for HTTPS requests and sets the stall limit under
  // test; the body-limit tests pass 0.
  net::HttpOptions options(long stall_seconds) const {
    net::HttpOptions result;
    result.extra_ca_file = standin_.ca();
    result.stall_timeout_seconds = stall_seconds;
    return result;
  }

  Standin& standin_;
};

TEST_F(HttpLimits, ASilentOrTricklingServerFailsAtTheStallLimit) {
  const struct {
    const char* what;
    Json fault;
  } cases[] = {
      {"silent before the head", {{"delayMs", 30000}}},
      {"silent after some bytes", {{"stallAfterBytes", 10}}},
      {"one byte every 1.5 s", {{"trickleMs", 1500}}},
  };
  // With a 2 second stall limit all three cases must give the same low-speed error. A server that
  // is silent and one that sends one byte every 1.5 s, about 0.67 bytes per second, both fall
  // below the one-byte-per-second floor.
  for (const auto& c : cases) {
    standin_.set_faults({{"/data/latest.json", c.fault}});
    // The body limit here is 1 << 20 = 1048576 bytes, far above where any stall happens, so only
    // timing can make these requests fail.
    auto response =
        net::http_get_whole(standin_.https() + "/data/latest.json", options(2), {false, 1 << 20});
    ASSERT_FALSE(response) << c.what;
    EXPECT_EQ(response.error().text,
              "Operation too slow. Less than 1 bytes/sec transferred the last 2 seconds")
        << c.what;
  }
}

TEST_F(HttpLimits, ABodyOverTheLimitFailsAsUnreadableWhetherAnnouncedOrNot) {
  // One body is announced far over 4096 bytes, the other streams without end. Both must stop at
  // the limit and be marked as failing while reading the body.
  const Json cases[] = {{{"repeatBody", 1000}}, {{"endlessBody", true}}};
  for (const auto& fault : cases) {
    standin_.set_faults({{"/data/latest.json", fault}});
    auto response =
        net::http_get_whole(standin_.http() + "/data/latest.json", options(0), {false, 4096});
    ASSERT_FALSE(response) << fault.dump();
    EXPECT_EQ(response.error().text, "response body larger than 4096 bytes");
    EXPECT_TRUE(response.error().while_reading_body);
  }
  // After the reset, the same URL and limit succeed, so the failures above came from the faults
  // alone.
  standin_.reset();
  auto fits = net::http_get_whole(standin_.http() + "/data/latest.json", options(0), {false, 4096});
  ASSERT_TRUE(fits) << fits.error().text;
}

// A listener that never accepts: the TCP connection is made, the TLS handshake never is.
TEST(HttpConnectLimit, AHandshakeThatNeverCompletesFailsAtTheConnectLimit) {
  // The address is bound with port 0, so the system picks a free port, which getsockname then
  // reads back.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  // Connections finish in the listen backlog even though they are never accepted. The client
  // therefore connects, then waits for a handshake reply that never comes.
  ASSERT_EQ(::listen(listener, 8), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url =
      "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/data/latest.json";
  net::HttpOptions options;
  options.connect_timeout_seconds = 1;
  // The listener is closed only after the request returns, so the port keeps listening until the 1
  // second connect limit expires.
  auto response = net::http_get_whole(url, options, {false, 4096});
  ::close(listener);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().text, "SSL connection timeout");
}

}  // namespace
}  // namespace pallund::testing
