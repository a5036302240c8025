#pragma once
// Keeps a text on its one line (an ERROR entry, a display text): what could end the line or forge
// a new one becomes a visible escape that reads back to the original bytes.

#include <string>
#include <string_view>

namespace pallund::text {

// Line feed, carriage return and tab become \n, \r and \t; every other ASCII control character
// and every byte outside well-formed UTF-8 becomes \xNN (upper-case hex). A backslash is doubled
// only where it would otherwise start an escape: before n, r, t, x, a backslash or an escaped
// byte; so Windows paths read as they are.
std::string escape_line(std::string_view text);

}  // namespace pallund::text
