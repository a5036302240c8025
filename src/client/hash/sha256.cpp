#include "client/hash/sha256.hpp"

#include <openssl/evp.h>

#include <cstddef>
#include <vector>

#include "common/panic.hpp"
#include "common/text.hpp"
#include "platform/files.hpp"

namespace pallund::client {

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  // Only an exhausted allocator makes these fail; there is nothing sensible to go on with.
  check(context_->md != nullptr && EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) == 1,
        "SHA-256 context");
}

Sha256::~Sha256() = default;

void Sha256::update(const char* data, std::size_t size) {
  check(EVP_DigestUpdate(context_->md, data, size) == 1, "SHA-256 update");
}

std::string Sha256::finish_hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  check(EVP_DigestFinal_ex(context_->md, digest, &length) == 1, "SHA-256 final");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(std::size_t{length} * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

Result<std::string, std::error_code> sha256_file(const std::filesystem::path& path) {
  auto file = platform::open_for_reading(path);
  if (!file) return fail(file.error());
  std::vector<char> buffer(1 << 20);
  Sha256 sha;
  for (;;) {
    auto got = file->read_some(buffer.data(), buffer.size());
    if (!got) return fail(got.error());
    if (*got == 0) break;
    sha.update(buffer.data(), *got);
  }
  return sha.finish_hex();
}

std::string normalize_hash(std::string_view digest) {
  return text::ascii_lower(text::trim_unicode_whitespace(digest));
}

}  // namespace pallund::client
