#include "platform/path_encoding.hpp"

namespace pallund::platform {

// Linux paths are bytes, and the launcher's are UTF-8: nothing to convert.
std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  return path.string();
}

}  // namespace pallund::platform
