#pragma once
// What is wrong where a JSON text stops parsing, named from the bytes themselves: the token after
// the last piece the parser accepted is read again here and classified, so the texts are ours and
// not the parser library's.

#include <cstddef>
#include <string>
#include <string_view>

namespace pallund::json_record {

enum class Container { None, Object, Array };

// The last piece the parser accepted, which decides what may follow it.
enum class Accepted {
  Nothing,      // a value
  ObjectStart,  // a key or "}"
  ArrayStart,   // a value or "]"
  Key,          // ":" and a value
  Member,       // a value inside a container: "," or the container's closer
  Root,         // the whole value: only blanks
};

// The problem and its place, for a text whose parsing stopped somewhere after byte `from` (where
// the last accepted piece ended). `innermost` is the innermost container still open.
std::string syntax_error(std::string_view text, std::size_t from, Accepted accepted,
                         Container innermost);

// " at line L column C" for the last of the first `consumed` bytes (column 0 before any byte).
std::string location(std::string_view text, std::size_t consumed);

// Where the blanks that JSON allows between tokens (blank, tab, CR, LF) end.
std::size_t skip_blanks(std::string_view text, std::size_t from);

}  // namespace pallund::json_record
