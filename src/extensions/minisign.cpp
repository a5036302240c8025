/*
 * Parses minisign public keys and signature files and checks an update package against them with
 * OpenSSL. verify_minisign_file first decodes the base64 signature file and parses it. It then
 * requires the signature's key id to equal the key's. Next it verifies the Ed25519 signature over
 * the file's bytes or, for prehashed signatures, over their BLAKE2b-512 digest. Last it verifies
 * the global signature over the signature plus the trusted comment. Each step that fails returns
 * its own error text and stops the check.
 */
#include "extensions/minisign.hpp"

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <vector>

#include "extensions/base64.hpp"
#include "platform/file_io.hpp"
#include "platform/files.hpp"
#include "platform/os_error.hpp"

namespace pallund::extensions {

namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";

// Splits on '\n' and drops one trailing '\r' per line; a final newline adds no empty last line,
// but blank lines in between stay. Example: "a\r\nb\n" gives {"a", "b"}.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

template <size_t N>
void copy_bytes(std::array<std::uint8_t, N>& target, std::string_view source) {
  // Copies exactly N bytes; every caller passes a slice of a buffer whose size was checked first,
  // so the source always holds N bytes.
  std::memcpy(target.data(), source.data(), N);
}

std::string hex_key_id(const std::array<std::uint8_t, 8>& id) {
  // Minisign shows the id as the little-endian number it stores.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Walks the bytes from last to first: bytes 01 02 03 04 05 06 07 08 print as "0807060504030201".
  for (size_t i = id.size(); i-- > 0;) {
    text += kDigits[id[i] >> 4];
    text += kDigits[id[i] & 0xf];
  }
  return text;
}

bool ed25519_verify(const MinisignKey& key, const std::uint8_t* signature, const void* message,
                    size_t size) {
  // Wraps the 32 raw bytes as an Ed25519 public key; the smart pointers free the key and the
  // context on every return.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.public_key.data(),
                                  key.public_key.size()),
      EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!pkey || !ctx) return false;
  // Ed25519 takes no separate digest, so the digest argument is null and the one-shot
  // EVP_DigestVerify runs over the whole message with a 64-byte signature.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), signature, 64, static_cast<const unsigned char*>(message),
                          size) == 1;
}

// Streams the file in 64 KiB reads, so the package need not fit in memory; the result is the raw
// digest bytes, not hex.
Result<std::string> blake2b512_of_file(const std::filesystem::path& file) {
  auto opened = platform::open_for_reading(file);
  if (!opened) return fail(platform::io_error_text(opened.error()));
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1) {
    return fail("BLAKE2b-512 is not available");
  }
  std::vector<char> buffer(1 << 16);
  while (true) {
    auto got = opened->read_some(buffer.data(), buffer.size());
    if (!got) return fail(platform::io_error_text(got.error()));
    // A read of zero bytes marks the end of the file.
    if (*got == 0) break;
    EVP_DigestUpdate(ctx.get(), buffer.data(), *got);
  }
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int size = 0;
  EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &size);
  digest.resize(size);
  return digest;
}

}  // namespace

Result<MinisignKey> parse_minisign_key(std::string_view setting) {
  std::string key_line(setting);
  // A setting that decodes to anything but 42 bytes is taken as a whole public-key file (comment
  // line, then key line). A 42-byte decode is already the key line, and text that is not base64
  // falls through to fail below.
  if (auto file = decode_base64(setting); file && file->size() != 42) {
    auto lines = split_lines(*file);
    // A trailing newline still gives exactly two lines, since split_lines adds no empty last line.
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
      return fail("invalid public key: not a minisign public-key file");
    }
    key_line = std::string(lines[1]);
  }
  auto bytes = decode_base64(key_line);
  // 42 bytes: 2 of algorithm, 8 of key id and 32 of public key.
  if (!bytes || bytes->size() != 42) return fail("invalid public key: wrong key line");
  // Only the "Ed" tag is accepted for keys.
  if (bytes->compare(0, 2, "Ed") != 0) return fail("invalid public key: unsupported algorithm");
  MinisignKey key;
  copy_bytes(key.key_id, std::string_view(*bytes).substr(2, 8));
  copy_bytes(key.public_key, std::string_view(*bytes).substr(10, 32));
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  auto lines = split_lines(file_text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return fail("invalid signature: not a minisign signature file");
  }
  auto signature = decode_base64(lines[1]);
  // 74 bytes: 2 of algorithm, 8 of key id and 64 of signature.
  if (!signature || signature->size() != 74) return fail("invalid signature: wrong signature line");
  MinisignSignature parsed;
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  // "ED" marks a signature over the file's BLAKE2b-512 digest, and "Ed" one over the file itself;
  // any other tag fails.
  if (algorithm == "ED") {
    parsed.prehashed = true;
  } else if (algorithm != "Ed") {
    return fail("invalid signature: unsupported algorithm");
  }
  copy_bytes(parsed.key_id, std::string_view(*signature).substr(2, 8));
  copy_bytes(parsed.signature, std::string_view(*signature).substr(10, 64));
  // The text after the prefix is kept byte for byte, because the global signature covers it.
  parsed.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  auto global = decode_base64(lines[3]);
  if (!global || global->size() != 64) return fail("invalid signature: wrong global signature");
  copy_bytes(parsed.global_signature, *global);
  return parsed;
}

Status verify_minisign_file(const MinisignKey& key, std::string_view signature_base64,
                            const std::filesystem::path& file) {
  // The signature file itself comes base64-encoded, so it is decoded here, and its lines are
  // decoded again by the parser.
  auto file_text = decode_base64(signature_base64);
  if (!file_text) return fail("invalid signature: not base64");
  auto signature = parse_minisign_signature(*file_text);
  if (!signature) return fail(signature.error());
  // Checked before the package is read, so a signature from another key fails without any hashing;
  // both ids are shown the way minisign prints them.
  if (signature->key_id != key.key_id) {
    return fail("signature made with another key (key id " + hex_key_id(signature->key_id) +
                ", expected " + hex_key_id(key.key_id) + ")");
  }
  std::string message;
  // A prehashed signature reads the file in chunks, while a legacy one reads it whole into memory.
  if (signature->prehashed) {
    auto digest = blake2b512_of_file(file);
    if (!digest) return fail(digest.error());
    message = std::move(*digest);
  } else {
    auto content = platform::read_whole_file(file);
    if (!content) return fail(platform::io_error_text(content.error()));
    message = std::move(*content);
  }
  if (!ed25519_verify(key, signature->signature.data(), message.data(), message.size())) {
    return fail("signature verification failed: the package does not match its signature");
  }
  // The global message is the 64 signature bytes followed by the trusted comment, so an altered
  // comment fails even when the package itself verifies.
  std::string global_message(signature->signature.begin(), signature->signature.end());
  global_message += signature->trusted_comment;
  if (!ed25519_verify(key, signature->global_signature.data(), global_message.data(),
                      global_message.size())) {
    return fail("signature verification failed: the trusted comment was altered");
  }
  return {};
}

}  // namespace pallund::extensions
