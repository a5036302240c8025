#pragma once
// The news marker's content: decimal digits of an unsigned 32-bit id.

#include <cstdint>
#include <string_view>

#include "common/result.hpp"

namespace pallund::flags {

// At most one leading "+", then digits only; the first offending character decides the text.
Result<std::uint32_t> parse_news_id(std::string_view text);

}  // namespace pallund::flags
