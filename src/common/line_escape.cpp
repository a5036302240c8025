#include "common/line_escape.hpp"

#include "common/text.hpp"

namespace pallund::text {
namespace {

// The two-character escape of a control character, or nothing when it has none.
std::string_view short_escape(char c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// Bytes of the well-formed text at `pos` to copy as they are; 0 when the byte there is escaped.
std::size_t plain_length(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return is_control(byte) ? 0 : 1;
  return utf8_sequence_length(text, pos);
}

bool starts_escape(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  const char c = text[pos];
  return c == 'n' || c == 'r' || c == 't' || c == 'x' || c == '\\' || plain_length(text, pos) == 0;
}

}  // namespace

std::string escape_line(std::string_view message) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(message.size());
  for (std::size_t pos = 0; pos < message.size();) {
    const char c = message[pos];
    if (c == '\\') {
      out += starts_escape(message, pos + 1) ? "\\\\" : "\\";
      ++pos;
      continue;
    }
    if (const std::size_t length = plain_length(message, pos); length > 0) {
      out.append(message, pos, length);
      pos += length;
      continue;
    }
    if (std::string_view escape = short_escape(c); !escape.empty()) {
      out += escape;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
    ++pos;
  }
  return out;
}

}  // namespace pallund::text
