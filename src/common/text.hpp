#pragma once
// UTF-8 checks, the Unicode white-space trimming that several readers share, and library
// messages made one line.

#include <cstddef>
#include <string>
#include <string_view>

namespace pallund::text {

bool is_valid_utf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that starts at `pos`; 0 when it is malformed.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t pos);

// Removes characters with the Unicode White_Space property from both ends of valid UTF-8.
std::string_view trim_unicode_whitespace(std::string_view utf8);

// A library's message as one line, as a failure reply must be: line breaks and blanks at its end
// dropped, each line break inside it (CR, LF or CR LF) turned into one blank.
std::string one_line(std::string_view message);

// ASCII A-Z to a-z; every other byte unchanged.
std::string ascii_lower(std::string_view text);

// Whether `text` matches `pattern`, where "*" stands for any run of bytes and every other byte
// for itself.
bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace pallund::text
