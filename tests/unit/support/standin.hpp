/*
 * Runs tools/standin/server.mjs under node in a child process, once per test binary, with its own
 * state folder. The first line the server prints is read as JSON giving its http and https
 * addresses and its CA file. Tests then post control requests to reset it or to replace its
 * faults. The instance lives as a function-local static, so it is built on first use and destroyed
 * at exit. Destruction closes the child's stdin, sends SIGTERM and waits for the child.
 */
#pragma once
// The local stand-in of the community's servers (tools/standin), started once per test binary on
// free ports with a state folder of its own, and stopped when the binary ends.

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/json.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {

class Standin {
 public:
  // The one running stand-in.
  static Standin& shared() {
    // The first call to shared() constructs the server; C++ makes that construction thread-safe.
    static Standin instance;
    return instance;
  }

  const Json& ready() const { return ready_; }
  std::string http() const { return ready_.at("http"); }
  std::string https() const { return ready_.at("https"); }
  // The test CA that signed the https listener's certificate.
  std::string ca() const { return ready_.at("ca"); }

  // Replaces the fault set: {"<path>": {"status": 404, "cutAfterBytes": 10, ...}}.
  void set_faults(const Json& faults) { post("/__control/faults", faults.dump()); }
  void reset() { post("/__control/reset", "{}"); }

  Standin(const Standin&) = delete;
  Standin& operator=(const Standin&) = delete;

 private:
  Standin() {
    int out[2], in[2];
    // O_CLOEXEC keeps these pipe ends out of other children. dup2 clears the flag on descriptors 0
    // and 1, so the server still receives them.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe");
    }
    const std::string script = std::string(PALLUND_SOURCE_DIR) + "/tools/standin/server.mjs";
    const std::string state = (state_.path() / "standin").string();
    pid_ = ::fork();
    // If exec fails, _exit(127) closes the child's stdout. read_line in the parent then sees end
    // of file and throws.
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::execlp("node", "node", script.c_str(), "--state-dir", state.c_str(), nullptr);
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The write end of the server's stdin stays open for the server's whole life; the destructor
    // closes it so the server sees end of file.
    stdin_ = in[1];
    ready_ = Json::parse(read_line(out[0]));
    ::close(out[0]);
  }

  ~Standin() {
    ::close(stdin_);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  // Reads one byte at a time, polling in one-second slices for up to 120 seconds. End of file
  // before a newline also throws, with the partial line in the message.
  static std::string read_line(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd wait{fd, POLLIN, 0};
      if (::poll(&wait, 1, 1000) <= 0) continue;
      if (::read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    throw std::runtime_error("the stand-in did not report ready: " + line);
  }

  // Only the transfer result is checked, so an HTTP error status from the server does not throw.
  void post(const std::string& path, const std::string& body) const {
    CURL* curl = curl_easy_init();
    const std::string url = http() + path;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    // The unary + turns the captureless lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs. The callback discards the response body.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) { return size * count; });
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) throw std::runtime_error("stand-in control request failed");
  }

  // state_ is declared first, so its folder exists before the constructor body uses it. It is
  // removed only after the destructor has waited for the child.
  TempDir state_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  Json ready_;
};

}  // namespace pallund::testing
