/*
 * Provides helpers for tests that need outside tools: base64 encoding, running a shell command,
 * and an HTTPS file server run as a node script over a fresh self-signed certificate. It also
 * makes minisign key pairs and signatures with the minisign command. When a tool fails, the
 * helpers return false, an empty string or an empty key pair, and the server reads no port.
 * Callers check for these before relying on a result.
 */
#include "extensions/test_servers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "common/json.hpp"

// posix_spawnp takes the parent's environment, which POSIX exposes through environ.
extern char** environ;

namespace pallund::testing {

namespace {

// Single quotes keep spaces in a path literal for the shell commands below.
std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string base64_of_file(const fs::path& file) {
  return encode_base64(read_file(file));
}

}  // namespace

// Packs each group of three bytes into 24 bits and emits four 6-bit indexes, padding with '='
// where bytes run out. For example, "A" (0x41) gives n = 0x410000 and indexes 16 and 16, so
// "QQ==".
std::string encode_base64(const std::string& bytes) {
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Casting through unsigned char keeps bytes above 0x7F from sign-extending into the high bits.
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    text += kChars[(n >> 18) & 63];
    text += kChars[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? kChars[(n >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kChars[n & 63] : '=';
  }
  return text;
}

bool run_command(const std::string& command) {
  // Runs through the shell with input from /dev/null and all output dropped, so only the exit
  // status is seen, and 0 counts as success.
  return std::system((command + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

HttpsFileServer::HttpsFileServer() : root_(dir_.path() / "root") {
  fs::create_directories(root_);
  const fs::path dir = dir_.path();
  if (!run_command("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                   "-days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                   quoted(dir / "key.pem") + " -out " + quoted(dir / "cert.pem"))) {
    return;
  }
  int in[2], out[2];
  // O_CLOEXEC keeps these pipe ends out of the child. The dup2 actions give it only its stdin and
  // stdout, since a dup2 target does not inherit the flag.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const std::string script = PALLUND_SOURCE_DIR "/tests/unit/extensions/https_file_server.mjs";
  std::vector<std::string> words{"node",
                                 script,
                                 root_.string(),
                                 (dir / "cert.pem").string(),
                                 (dir / "key.pem").string(),
                                 (dir / "requests.log").string()};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The write end of the child's stdin stays open until the destructor closes it.
  stdin_fd_ = in[1];
  if (spawned != 0) {
    ::close(out[0]);
    return;
  }
  pid_ = pid;
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  // Parsing with exceptions off yields a discarded value for bad text, so a missing or malformed
  // ready line leaves port_ unchanged.
  Json ready = Json::parse(line, nullptr, false);
  if (ready.is_object() && ready.contains("port")) port_ = ready["port"].get<int>();
}

HttpsFileServer::~HttpsFileServer() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  // Terminates the child and waits for it, so it is reaped before the object goes away.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string HttpsFileServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpsFileServer::put(const std::string& path, std::string_view body, int status) {
  write_file(root_.string() + path, body);
  // A non-zero status also writes a sidecar file named after the path plus ".status"; status 0
  // writes only the body.
  if (status != 0) write_file(root_.string() + path + ".status", std::to_string(status));
}

std::string HttpsFileServer::request_log() const {
  return read_file(dir_.path() / "requests.log");
}

MinisignKeyPair make_minisign_key(const fs::path& dir, const std::string& name) {
  const fs::path pub = dir / (name + ".pub");
  const fs::path sec = dir / (name + ".key");
  // -W makes a key without a password and -f overwrites existing files. On failure the pair is
  // empty, which callers test through pubkey_setting.
  if (!run_command("minisign -G -W -f -p " + quoted(pub) + " -s " + quoted(sec))) return {};
  return {base64_of_file(pub), sec};
}

std::string minisign_signature(const MinisignKeyPair& key, const fs::path& file, bool legacy) {
  // Each call writes the same .minisig path next to the file, so the signature is read back before
  // the next call replaces it.
  const fs::path sig = file.string() + ".minisig";
  // -l requests a legacy signature instead of a prehashed one.
  if (!run_command(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " +
                   quoted(key.secret_key) + " -m " + quoted(file) + " -x " + quoted(sig))) {
    return {};
  }
  return base64_of_file(sig);
}

}  // namespace pallund::testing
