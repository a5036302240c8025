// The strict readers of the client manifest, version.json and the checksum list never crash, and
// a version that was written reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/manifest.hpp"
#include "client/verify/checksum_list.hpp"
#include "client/version_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)pallund::client::parse_manifest(text);
  (void)pallund::client::parse_manifest_version(text);
  (void)pallund::client::parse_checksum_list(text);
  auto version = pallund::client::parse_version_file(text);
  if (version) {
    auto written = pallund::client::render_version_file(*version);
    if (!written) std::abort();
    auto again = pallund::client::parse_version_file(*written);
    if (!again || again->version != version->version) std::abort();
  }
  return 0;
}
