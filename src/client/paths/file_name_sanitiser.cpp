/*
 * Cleans a name in steps. It drops forbidden bytes, then empties names made only of dots and names
 * whose stem is a device. It trims trailing dots and spaces, then cuts the name to 255 bytes
 * without splitting a UTF-8 character.
 */
#include "client/paths/file_name_sanitiser.hpp"

#include <array>

#include "common/text.hpp"

namespace pallund::client {
namespace {

constexpr std::string_view kReservedCharacters = "/?<>\\:*|\"";
constexpr size_t kMaxBytes = 255;

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Drops the reserved characters, C0 controls and C1 controls (U+0080 to U+009F, C2 80..9F).
std::string drop_forbidden(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || kReservedCharacters.find(name[i]) != std::string_view::npos) continue;
    // A C1 control is two UTF-8 bytes, C2 then 80..9F, and both are skipped; a C2 that is last or
    // is followed by another byte is kept.
    if (byte == 0xC2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++i;
        continue;
      }
    }
    out += name[i];
  }
  return out;
}

bool is_device_name(std::string_view name) {
  // The stem is the text before the first dot, so "CON.txt" and "com1.tar.gz" both count as
  // devices.
  std::string stem = text::ascii_lower(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 4> kPlain{"con", "prn", "aux", "nul"};
  for (auto device : kPlain) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string out = drop_forbidden(name);
  if (out.find_first_not_of('.') == std::string::npos) out.clear();
  if (is_device_name(out)) out.clear();
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  if (out.size() > kMaxBytes) {
    // If byte 255, the first byte cut, is a continuation byte, the cut moves back to the lead byte
    // of its character; a two-byte character at bytes 254 and 255 leaves 254 bytes.
    size_t cut = kMaxBytes;
    while (cut > 0 && is_continuation(static_cast<unsigned char>(out[cut]))) --cut;
    out.resize(cut);
  }
  return out;
}

}  // namespace pallund::client
