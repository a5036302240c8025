/*
 * Re-reads the raw JSON text to name a syntax error in the record reader's wording. syntax_error
 * starts after the last piece the parser accepted and skips blanks plus at most one expected ":"
 * or ",". From that piece and the innermost container it decides what may come next, then
 * tokenises the next bytes with read_token to say what was found or what is malformed in it.
 * location turns a count of consumed bytes into a 1-based line and the column of the last consumed
 * byte.
 */
#include "common/json_syntax.hpp"

#include <optional>

namespace pallund::json_record {
namespace {

// What the grammar allows next, derived from the last accepted piece and its container.
enum class Expect { Value, Key, Colon, ObjectNext, ArrayNext, End };

// A token read again from the text: its name and end, or what is wrong with it and how many bytes
// were read up to the fault.
struct Token {
  std::string name;     // empty for a byte that begins no token
  std::string problem;  // set when the token itself is malformed
  std::size_t end = 0;  // bytes consumed up to the token's end or its fault
};

unsigned char byte_at(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

bool is_digit(std::string_view text, std::size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

std::optional<unsigned> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

constexpr const char* kStringEof = "EOF while parsing a string";
constexpr const char* kInvalidEscape = "invalid string: malformed escape";
constexpr const char* kLoneSurrogate = "invalid string: lone surrogate in a \\u escape";
constexpr const char* kBadUtf8 = "invalid string: ill-formed UTF-8 byte";

Token fault(std::string problem, std::size_t consumed) {
  return {"", std::move(problem), consumed};
}

std::string control_character_problem(unsigned char c) {
  static constexpr const char* kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                             "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                             "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                             "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Two literal zeros and two hex digits make the four-digit code.
  const std::string code = std::string("00") + kDigits[c >> 4] + kDigits[c & 0xF];
  std::string text = "invalid string: control character U+" + code + " (" + kNames[c] +
                     ") must be escaped to \\u" + code;
  const char* shorter = c == 0x08   ? "b"
                        : c == 0x09 ? "t"
                        : c == 0x0A ? "n"
                        : c == 0x0C ? "f"
                        : c == 0x0D ? "r"
                                    : nullptr;
  if (shorter) text += std::string(" or \\") + shorter;
  return text;
}

// Reads the four hexadecimal digits of a \u escape at `at` into `value`; the fault otherwise.
std::optional<Token> read_hex4(std::string_view text, std::size_t at, unsigned& value) {
  // A fault ends just past the first non-hex digit, or at the text's end if the digits run out.
  value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    if (i >= text.size()) return fault(kStringEof, text.size());
    auto digit = hex_value(text[i]);
    if (!digit) return fault(kInvalidEscape, i + 1);
    value = value * 16 + *digit;
  }
  return std::nullopt;
}

// How many bytes a well-formed UTF-8 sequence starting with `lead` has, and the range its second
// byte must lie in; 0 for a byte that cannot begin one.
struct Utf8Lead {
  std::size_t length;
  unsigned char low, high;
};

// The second-byte ranges leave out overlong forms (E0, F0), surrogates (ED) and code points above
// U+10FFFF (F4); C0, C1 and F5 upward begin nothing.
Utf8Lead utf8_lead(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// The escape whose backslash is at `at`: moves `at` past it, or gives its fault.
std::optional<Token> read_escape(std::string_view text, std::size_t& at) {
  // "at" is on the backslash, and the escape letter follows it.
  const std::size_t kind_at = at + 1;
  if (kind_at >= text.size()) return fault(kStringEof, text.size());
  const char kind = text[kind_at];
  if (std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos) {
    at = kind_at + 1;
    return std::nullopt;
  }
  if (kind != 'u') return fault(kInvalidEscape, kind_at + 1);
  unsigned unit = 0;
  if (auto bad = read_hex4(text, kind_at + 1, unit)) return bad;
  std::size_t next = kind_at + 5;
  // A trailing surrogate without a leading one is an error placed after its four digits.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fault(kLoneSurrogate, next);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // A leading surrogate must be followed at once by the escape of a trailing one.
    for (const char expected : {'\\', 'u'}) {
      if (next >= text.size()) return fault(kStringEof, text.size());
      if (text[next] != expected) return fault(kLoneSurrogate, next + 1);
      ++next;
    }
    if (auto bad = read_hex4(text, next, unit)) return bad;
    next += 4;
    if (unit < 0xDC00 || unit > 0xDFFF) return fault(kLoneSurrogate, next);
  }
  at = next;
  return std::nullopt;
}

Token read_string(std::string_view text, std::size_t at) {
  // Starts after the opening quote; a finished token ends just past the closing quote.
  std::size_t i = at + 1;
  for (;;) {
    if (i >= text.size()) return fault(kStringEof, text.size());
    const unsigned char c = byte_at(text, i);
    if (c == '"') return {"string literal", "", i + 1};
    // A raw control byte, CR and LF included, must be escaped.
    if (c < 0x20) return fault(control_character_problem(c), i + 1);
    if (c == '\\') {
      if (auto bad = read_escape(text, i)) return *bad;
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    const Utf8Lead lead = utf8_lead(c);
    if (lead.length == 0) return fault(kBadUtf8, i + 1);
    // Bytes after the second must be continuation bytes, 0x80 to 0xBF.
    for (std::size_t k = 1; k < lead.length; ++k) {
      if (i + k >= text.size()) return fault(kStringEof, text.size());
      const unsigned char next = byte_at(text, i + k);
      const unsigned char low = k == 1 ? lead.low : 0x80;
      const unsigned char high = k == 1 ? lead.high : 0xBF;
      if (next < low || next > high) return fault(kBadUtf8, i + k + 1);
    }
    i += lead.length;
  }
}

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
Token read_number(std::string_view text, std::size_t at) {
  std::size_t i = at;
  auto invalid = [](std::size_t where) { return fault("invalid number", where + 1); };
  if (text[i] == '-') ++i;
  // Faults end one past the byte that should have been a digit, so "-x" is located at the x.
  if (!is_digit(text, i)) return invalid(i);
  // A leading zero ends the integer part, so "01" reads as the number 0 followed by a stray 1.
  if (text[i] == '0') {
    ++i;
  } else {
    while (is_digit(text, i)) ++i;
  }
  if (i < text.size() && text[i] == '.') {
    if (!is_digit(text, ++i)) return invalid(i);
    while (is_digit(text, i)) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!is_digit(text, i)) return invalid(i);
    while (is_digit(text, i)) ++i;
  }
  return {"number literal", "", i};
}

Token read_token(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '"') return read_string(text, at);
  if (c == '-' || is_digit(text, at)) return read_number(text, at);
  if (std::string_view("{}[]:,").find(c) != std::string_view::npos) {
    return {std::string("'") + c + "'", "", at + 1};
  }
  for (std::string_view literal : {"true", "false", "null"}) {
    if (c != literal.front()) continue;
    const std::string_view found = text.substr(at, literal.size());
    if (found == literal) return {std::string(literal) + " literal", "", at + literal.size()};
    // For a broken literal only the matching prefix counts: "trux" ends at the x with no name, so
    // it is reported as a character.
    std::size_t same = 0;
    while (same < found.size() && found[same] == literal[same]) ++same;
    return {"", "", at + same + 1};  // the first byte that breaks the literal
  }
  return {"", "", at + 1};  // begins no token
}

const char* eof_problem(Container innermost) {
  switch (innermost) {
    case Container::Object:
      return "EOF while parsing an object";
    case Container::Array:
      return "EOF while parsing a list";
    case Container::None:
      break;
  }
  return "EOF while parsing a value";
}

const char* expected_text(Expect expect) {
  switch (expect) {
    case Expect::Key:
      return "string literal";
    case Expect::Colon:
      return "':'";
    case Expect::ObjectNext:
      return "',' or '}'";
    case Expect::ArrayNext:
      return "',' or ']'";
    case Expect::Value:
    case Expect::End:
      break;
  }
  return "value";
}

}  // namespace

// Only space, tab, LF and CR count as blanks.
std::size_t skip_blanks(std::string_view text, std::size_t from) {
  while (from < text.size() &&
         (text[from] == ' ' || text[from] == '\t' || text[from] == '\n' || text[from] == '\r')) {
    ++from;
  }
  return from;
}

std::string location(std::string_view text, std::size_t consumed) {
  // Clamped, since a fault may point one past the end.
  if (consumed > text.size()) consumed = text.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i + 1 < consumed; ++i) {
    if (text[i] == '\n') ++line, line_start = i + 1;
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(consumed - line_start);
}

std::string syntax_error(std::string_view text, std::size_t from, Accepted accepted,
                         Container innermost) {
  std::size_t at = skip_blanks(text, from);
  const bool in_object = innermost == Container::Object;
  Expect expect = Expect::Value;
  // An array start is treated like nothing read, so a value is expected.
  switch (accepted) {
    case Accepted::Nothing:
    case Accepted::ArrayStart:
      break;
    case Accepted::ObjectStart:
      expect = Expect::Key;
      break;
    case Accepted::Key:
      expect = Expect::Colon;
      // One ":" is skipped when present, since the fault may lie in the value after it; a "," is
      // handled the same way below.
      if (at < text.size() && text[at] == ':') {
        at = skip_blanks(text, at + 1);
        expect = Expect::Value;
      }
      break;
    case Accepted::Member:
      expect = in_object ? Expect::ObjectNext : Expect::ArrayNext;
      if (at < text.size() && text[at] == ',') {
        at = skip_blanks(text, at + 1);
        expect = in_object ? Expect::Key : Expect::Value;
      }
      break;
    case Accepted::Root:
      expect = Expect::End;
      break;
  }
  // Running out of text names the innermost open container, located at the last byte.
  if (at >= text.size()) return eof_problem(innermost) + location(text, text.size());

  const Token token = read_token(text, at);
  // After a complete root anything is trailing, located at the end of its first token: "{} x"
  // gives column 4.
  if (expect == Expect::End) return "trailing characters" + location(text, token.end);
  // A malformed token is reported by its own problem, whatever was expected.
  if (!token.problem.empty()) return token.problem + location(text, token.end);
  if (expect == Expect::Value) return "expected value" + location(text, token.end);
  const std::string found = token.name.empty() ? "character" : token.name;
  return "unexpected " + found + "; expected " + expected_text(expect) + location(text, token.end);
}

}  // namespace pallund::json_record
