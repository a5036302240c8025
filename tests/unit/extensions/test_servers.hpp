#pragma once
// Real helpers for the updater tests: an HTTPS file server on 127.0.0.1 with a certificate made
// at test time, and minisign key pairs and signatures made with the minisign program.

#include <string>

#include "support/test_env.hpp"

namespace pallund::testing {

std::string encode_base64(const std::string& bytes);

// Runs a shell command; true when it exits with 0.
bool run_command(const std::string& command);

class HttpsFileServer {
 public:
  HttpsFileServer();  // serves root() until destroyed
  ~HttpsFileServer();
  HttpsFileServer(const HttpsFileServer&) = delete;
  HttpsFileServer& operator=(const HttpsFileServer&) = delete;

  bool ready() const { return port_ != 0; }
  const fs::path& root() const { return root_; }
  std::string ca_file() const { return (dir_.path() / "cert.pem").string(); }
  std::string url(const std::string& path) const;
  // Puts a file at `path` (with "/") and optionally its status.
  void put(const std::string& path, std::string_view body, int status = 0);
  // "<path> <accept header>" per request so far.
  std::string request_log() const;

 private:
  TempDir dir_;
  fs::path root_;
  int port_ = 0;
  int pid_ = -1;
  int stdin_fd_ = -1;
};

struct MinisignKeyPair {
  std::string pubkey_setting;  // base64 of the public-key file, as the configuration holds it
  fs::path secret_key;
};

// A new unencrypted key pair in `dir`, named `name`.
MinisignKeyPair make_minisign_key(const fs::path& dir, const std::string& name);

// The base64 of the signature file for `file` (prehashed unless `legacy`).
std::string minisign_signature(const MinisignKeyPair& key, const fs::path& file, bool legacy);

}  // namespace pallund::testing
