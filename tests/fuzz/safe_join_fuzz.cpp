// Whatever the name, the joined path stays inside the base folder: it starts with the base and a
// separator, and none of its added components is empty, "." or "..".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/paths/safe_join.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string base = "/install/base";
  auto joined = pallund::client::safe_join(base, name);
  if (!joined) return 0;
  if (*joined == base) return 0;
  if (joined->rfind(base + "/", 0) != 0) std::abort();
  std::string rest = joined->substr(base.size() + 1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
        part.find('\0') != std::string::npos) {
      std::abort();
    }
    start = end + 1;
  }
  return 0;
}
