#pragma once
// The embedded front end: files keyed by URL path, stored Brotli-compressed in the program.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace pallund::shell {

struct EmbeddedAsset {
  std::string_view path;  // URL path with the leading "/", e.g. "/assets/index-1a2b.js"
  const unsigned char* data = nullptr;
  std::size_t size = 0;  // compressed size
};

using AssetSet = std::span<const EmbeddedAsset>;

inline constexpr std::string_view kIndexPath = "/index.html";

// The file for `path`; every path without a file of its own gets "index.html" (the router's paths
// load the page again). Null only when the set has no "index.html" either.
const EmbeddedAsset* find_asset(AssetSet assets, std::string_view path);

// The MIME type that goes with the path's extension.
std::string_view content_type_for(std::string_view path);

// The file's original bytes.
Result<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace pallund::shell
