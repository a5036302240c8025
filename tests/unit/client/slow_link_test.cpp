// A package that arrives in pieces with silence between them: each piece is reported by a
// "download" event while the server still holds back the next one.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "client/hash/sha256.hpp"
#include "support/client_fixture.hpp"
#include "support/zip_builder.hpp"

namespace pallund::testing {
namespace {

// Plain HTTP on 127.0.0.1: "/latest.json" names "/package.zip", whose body goes out in `pieces`;
// after each piece the server waits until `reported` holds for the bytes sent so far (or for a
// deadline that only a fault reaches) before it writes the next one.
class GappedServer {
 public:
  GappedServer(std::string package, std::size_t pieces, std::function<bool(std::uint64_t)> reported)
      : package_(std::move(package)), pieces_(pieces), reported_(std::move(reported)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (::bind(listener_, generic, length) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, generic, &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~GappedServer() {
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  GappedServer(const GappedServer&) = delete;
  GappedServer& operator=(const GappedServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Pieces whose report had not come by the deadline.
  std::size_t late() const { return late_; }

 private:
  static void send_all(int socket, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t sent = ::send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return;
      done += static_cast<std::size_t>(sent);
    }
  }
  static std::string head(std::size_t length, const char* type) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  }
  // Waits until the bytes sent so far are reported, for ten seconds at most.
  void wait_for_report(std::uint64_t sent) {
    for (int i = 0; i < 1000; ++i) {
      if (reported_(sent)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ++late_;
  }
  void serve() {
    for (int served = 0; served < 2; ++served) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 60000) <= 0) return;
      const int client = ::accept(listener_, nullptr, nullptr);
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      if (request.starts_with("GET /latest.json ")) {
        client::Sha256 sha;
        sha.update(package_.data(), package_.size());
        const std::string manifest = Json{
            {"version", "2.0.0"},
            {"url", url("/package.zip")},
            {"sha256", sha.finish_hex()}}.dump();
        send_all(client, head(manifest.size(), "application/json") + manifest);
      } else {
        send_all(client, head(package_.size(), "application/zip"));
        const std::size_t piece = (package_.size() + pieces_ - 1) / pieces_;
        for (std::size_t sent = 0; sent < package_.size();) {
          const std::size_t size = std::min(piece, package_.size() - sent);
          send_all(client, package_.substr(sent, size));
          sent += size;
          wait_for_report(sent);
        }
      }
      ::close(client);
    }
  }

  std::string package_;
  std::size_t pieces_;
  std::function<bool(std::uint64_t)> reported_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<std::size_t> late_{0};
  std::thread thread_;
};

using SlowLink = ClientTest;

TEST_F(SlowLink, EachPieceIsReportedBeforeTheNextOneArrives) {
  std::vector<ZipItem> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(
        {"file" + std::to_string(i) + ".txt", std::string(4000, static_cast<char>('a' + i))});
  }
  const fs::path zip = root_.path() / "package.zip";
  write_zip(zip, items);
  const std::uint64_t size = fs::file_size(zip);
  GappedServer server(read_file(zip), 5, [this](std::uint64_t sent) {
    for (const auto& payload : events("client:progress", "download")) {
      if (payload["downloaded"] == sent) return true;
    }
    return false;
  });
  auto outcome = download(server.url("/latest.json"));
  EXPECT_TRUE(outcome.ok) << outcome.value;
  EXPECT_EQ(server.late(), 0u);
  auto reports = events("client:progress", "download");
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports.back()["downloaded"], size);
}

}  // namespace
}  // namespace pallund::testing
