#pragma once
// Strict standard base64 (RFC 4648, with padding): anything else is refused, not skipped.

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace pallund::extensions {

Result<std::string> decode_base64(std::string_view text);

}  // namespace pallund::extensions
