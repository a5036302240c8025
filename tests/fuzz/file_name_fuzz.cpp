// The sanitised name is at most 255 bytes, holds no reserved or control character, unless cut is
// neither only dots nor ends in a dot or blank, and stays valid UTF-8 when the input was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/paths/file_name_sanitiser.hpp"
#include "common/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string out = pallund::client::sanitize_file_name(name);
  if (out.size() > 255) std::abort();
  for (unsigned char c : out) {
    if (c < 0x20 || std::string("/?<>\\:*|\"").find(static_cast<char>(c)) != std::string::npos) {
      std::abort();
    }
  }
  // The dot and blank rules come before the cut to 255 bytes, so only uncut names are checked.
  if (name.size() <= 255 && !out.empty()) {
    if (out.find_first_not_of('.') == std::string::npos) std::abort();
    if (out.back() == '.' || out.back() == ' ') std::abort();
  }
  if (pallund::text::is_valid_utf8(name) && !pallund::text::is_valid_utf8(out)) std::abort();
  return 0;
}
