#pragma once
// Turns an archive entry's name into one display-safe file name (no separators, no control
// characters, no Windows device names), at most 255 bytes.

#include <string>
#include <string_view>

namespace pallund::client {

std::string sanitize_file_name(std::string_view name);

}  // namespace pallund::client
