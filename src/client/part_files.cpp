/*
 * Builds and recognises part-file names: a fixed prefix, a per-run random token, an index and a
 * fixed suffix. Each file of a run gets its own name, and leftovers can later be found by shape
 * alone.
 */
#include "client/part_files.hpp"

#include <random>
#include <string_view>

namespace pallund::client {
namespace {

constexpr std::string_view kPrefix = ".pallund-part-";
constexpr std::string_view kSuffix = ".tmp";

}  // namespace

std::string part_name(const std::string& token, std::size_t index) {
  return std::string(kPrefix) + token + "-" + std::to_string(index) + std::string(kSuffix);
}

std::string part_token() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string token;
  // Four random draws each give their low 16 bits as four hex digits, lowest nibble first, so 16
  // digits in all; a value of 0x1234 adds "4321".
  for (int i = 0; i < 4; ++i) {
    const unsigned value = device();
    for (int shift = 0; shift < 16; shift += 4) token += kDigits[(value >> shift) & 0xF];
  }
  return token;
}

// The length test needs at least one byte between prefix and suffix; the middle's token-index
// shape is not checked.
bool is_part_name(const std::string& name) {
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

}  // namespace pallund::client
