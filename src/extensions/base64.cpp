/*
 * Decodes strict padded base64 by checking the length, the padding and the alphabet first, then
 * letting OpenSSL's EVP_DecodeBlock do the decoding.
 */
#include "extensions/base64.hpp"

#include <openssl/evp.h>

namespace pallund::extensions {

namespace {
bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}
}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  // Example: "QQ==" (4 characters) passes, while "QQ=" or an empty text fails here.
  if (text.empty() || text.size() % 4 != 0) return fail("invalid base64 length");
  size_t padding = 0;
  // Only the last two characters may be '='; an '=' anywhere earlier fails the alphabet check
  // below.
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    if (!is_base64_char(text[i])) return fail("invalid base64 character");
  }
  // Three bytes for every four characters, before the padding is trimmed: "QQ==" allots 3.
  std::string bytes(text.size() / 4 * 3, '\0');
  const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
  if (size < 0) return fail("invalid base64");
  // EVP_DecodeBlock counts the padding as zero bytes.
  bytes.resize(static_cast<size_t>(size) - padding);
  return bytes;
}

}  // namespace pallund::extensions
