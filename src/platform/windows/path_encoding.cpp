#include "platform/path_encoding.hpp"

#include "platform/windows/wide_text.hpp"

namespace pallund::platform {

// A path made from a narrow string reads it in the C runtime's code page, never as UTF-8.
std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(windows::widen(text));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  return windows::narrow(path.native());
}

}  // namespace pallund::platform
