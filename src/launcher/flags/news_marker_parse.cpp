/*
 * Turns the trimmed marker text into a 32-bit id.
 */
#include "launcher/flags/news_marker_parse.hpp"

namespace pallund::flags {

Result<std::uint32_t> parse_news_id(std::string_view text) {
  constexpr const char* kInvalidDigit = "invalid digit found in string";
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return fail(kInvalidDigit);
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fail(kInvalidDigit);
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after every digit, so the 64-bit value never grows past ten times the 32-bit limit
    // plus nine; "4294967296" fails on its last digit.
    if (value > 0xFFFFFFFFull) return fail("number too large to fit in target type");
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace pallund::flags
