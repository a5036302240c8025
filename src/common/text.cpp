/*
 * UTF-8 helpers built on one decoder. decode reads a code point and returns its length, or 0 for
 * malformed bytes, and validation, sequence length and trimming all step through the text with it.
 * The remaining helpers work on bytes: they join lines, lower ASCII letters and match "*"
 * wildcards.
 */
#include "common/text.hpp"

#include <cstdint>

namespace pallund::text {
namespace {

bool is_white_space(char32_t c) {
  // The code points with the Unicode White_Space property: tab through carriage return, the space,
  // and the listed others.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the code point starting at `pos`; returns its length, 0 when the bytes are malformed.
size_t decode(std::string_view s, size_t pos, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  size_t length;
  char32_t min;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, out = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, out = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, out = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (pos + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    out = (out << 6) | (b & 0x3F);
  }
  // Rejects overlong forms such as C0 80 for U+0000 (decoded below min), values past U+10FFFF and
  // UTF-16 surrogates.
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return 0;
  return length;
}

// Start of the code point that ends right before `end` (valid UTF-8 assumed).
size_t previous_start(std::string_view s, size_t end) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, stopping at position 0.
  size_t pos = end - 1;
  while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

}  // namespace

size_t utf8_sequence_length(std::string_view bytes, size_t pos) {
  char32_t ignored;
  return pos < bytes.size() ? decode(bytes, pos, ignored) : 0;
}

bool is_valid_utf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    char32_t c;
    size_t length = decode(bytes, pos, c);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string_view trim_unicode_whitespace(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    char32_t c;
    size_t length = decode(s, begin, c);
    if (length == 0 || !is_white_space(c)) break;
    begin += length;
  }
  size_t end = s.size();
  while (end > begin) {
    size_t start = previous_start(s, end);
    char32_t c;
    // The decoded length must reach exactly to `end`, so a malformed tail stops the trim and is
    // not removed.
    if (decode(s, start, c) != end - start || !is_white_space(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::string one_line(std::string_view message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '\t')) {
    message.remove_suffix(1);
  }
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' || c == '\n') {
      out += ' ';
      // CR LF is one break: "a\r\nb\n" becomes "a b", since the trailing LF was already stripped.
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  // Greedy match with backtracking to the last "*": linear enough for short labels and URLs.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  // An empty text skips this loop, so it matches only an empty pattern or one made of stars.
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // After a mismatch, the last "*" takes one more byte and matching restarts after it. With
      // "a*c" and "abc", "c" first fails against "b", then resumes at "c" and matches.
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace pallund::text
