#pragma once
// The client manifest (latest.json on the client-data host).

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace pallund::client {

// Three short strings: a larger body is no manifest, and is never read whole into memory.
inline constexpr std::size_t kManifestBodyLimit = 1 << 20;

struct LatestManifest {
  std::string version;
  std::string url;
  std::string sha256;
};

// The object with the three string fields once each, or an array of exactly those three strings.
// The error is the JSON reader's text.
Result<LatestManifest> parse_manifest(std::string_view text);

// Only `version` is needed: the other fields may be absent.
Result<std::string> parse_manifest_version(std::string_view text);

}  // namespace pallund::client
