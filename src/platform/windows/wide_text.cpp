/*
 * Converts between UTF-8 and UTF-16 by hand, one code point at a time. widen decodes with
 * next_point and encodes each point as one or two UTF-16 units. narrow joins surrogate pairs into
 * four-byte UTF-8 and writes any unpaired surrogate as its own three-byte form; narrow_strict
 * gives none when it met one. A lone surrogate decoded from those three bytes is written back as a
 * single unit, so such a name survives the round trip.
 */
#include "platform/windows/wide_text.hpp"

namespace pallund::platform::windows {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Example: U+00E9 is below 0x800, so it gives 0xC0|0x03 = 0xC3 and then 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t point) {
  auto byte = [&out](char32_t value) {
    out += static_cast<char>(static_cast<unsigned char>(value));
  };
  if (point < 0x80) {
    byte(point);
  } else if (point < 0x800) {
    byte(0xC0 | (point >> 6));
    byte(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    byte(0xE0 | (point >> 12));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  } else {
    byte(0xF0 | (point >> 18));
    byte(0x80 | ((point >> 12) & 0x3F));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  }
}

void append_utf16(std::wstring& out, char32_t point) {
  if (point < 0x10000) {
    out += static_cast<wchar_t>(point);
    return;
  }
  // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low ten
  // bits 0x200 give 0xDE00.
  point -= 0x10000;
  out += static_cast<wchar_t>(0xD800 + (point >> 10));
  out += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
}

// The next code point of `text` from `pos` (advanced past it); malformed bytes give U+FFFD each.
char32_t next_point(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int count = 0;
  char32_t point = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    count = 1, point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 2, point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 3, point = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  // A sequence cut short by the end of the text gives one U+FFFD. Only the lead byte has been
  // consumed, so the remaining bytes are decoded on their own by later calls.
  if (text.size() - pos < static_cast<std::size_t>(count)) return kReplacement;
  for (int i = 0; i < count; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    point = (point << 6) | (next & 0x3F);
  }
  // Only a complete sequence moves past its continuation bytes; after a bad continuation byte the
  // next call starts at that byte.
  pos += static_cast<std::size_t>(count);
  // The minimum refuses overlong forms, such as 0xC0 0x80 for U+0000, and the cap refuses points
  // beyond Unicode.
  if (point < minimum || point > 0x10FFFF) return kReplacement;
  return point;  // a surrogate here is the encoding of an unpaired one: kept
}

std::string narrow_units(std::wstring_view utf16, bool* unpaired) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const auto unit = static_cast<char32_t>(utf16[i]);
    // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is
    // written as four bytes.
    if (is_high(unit) && i + 1 < utf16.size() && is_low(static_cast<char32_t>(utf16[i + 1]))) {
      const auto low = static_cast<char32_t>(utf16[++i]);
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      continue;
    }
    if (is_high(unit) || is_low(unit)) *unpaired = true;
    append_utf8(out, unit);
  }
  return out;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    append_utf16(out, next_point(utf8, pos));
  }
  return out;
}

std::string narrow(std::wstring_view utf16) {
  bool unpaired = false;
  return narrow_units(utf16, &unpaired);
}

std::optional<std::string> narrow_strict(std::wstring_view utf16) {
  bool unpaired = false;
  std::string out = narrow_units(utf16, &unpaired);
  if (unpaired) return std::nullopt;
  return out;
}

}  // namespace pallund::platform::windows
