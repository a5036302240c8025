#include "client/hash/sha256.hpp"

#include <openssl/evp.h>

#include <cstddef>

#include "common/panic.hpp"
#include "common/text.hpp"
#include "platform/files.hpp"

namespace pallund::client {
namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Fetched once: EVP_sha256() as an argument makes every initialisation look the algorithm up
// again, under a lock that all hashing threads share.
const EVP_MD* sha256_method() {
  static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  check(method != nullptr, "SHA-256 method");
  return method;
}

}  // namespace

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  // Only an exhausted allocator makes these fail; there is nothing sensible to go on with.
  check(context_->md != nullptr, "SHA-256 context");
  reset();
}

Sha256::~Sha256() = default;

void Sha256::reset() {
  check(EVP_DigestInit_ex2(context_->md, sha256_method(), nullptr) == 1, "SHA-256 init");
}

void Sha256::update(const char* data, std::size_t size) {
  check(EVP_DigestUpdate(context_->md, data, size) == 1, "SHA-256 update");
}

std::string Sha256::finish_hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  check(EVP_DigestFinal_ex(context_->md, digest, &length) == 1, "SHA-256 final");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(std::size_t{length} * 2, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0x0F];
  }
  return hex;
}

// new char[] leaves the buffer uninitialised: every byte hashed was read into it first.
FileHasher::FileHasher() : buffer_(new char[kReadPiece]) {}

Result<std::string, std::error_code> FileHasher::hash(const std::filesystem::path& path) {
  auto file = platform::open_for_reading(path);
  if (!file) return fail(file.error());
  sha_.reset();
  for (;;) {
    auto got = file->read_some(buffer_.get(), kReadPiece);
    if (!got) return fail(got.error());
    if (*got == 0) break;
    sha_.update(buffer_.get(), *got);
  }
  return sha_.finish_hex();
}

Result<std::string, std::error_code> sha256_file(const std::filesystem::path& path) {
  FileHasher hasher;
  return hasher.hash(path);
}

std::string normalize_hash(std::string_view digest) {
  return text::ascii_lower(text::trim_unicode_whitespace(digest));
}

}  // namespace pallund::client
