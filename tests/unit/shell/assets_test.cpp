/*
 * Checks the embedded web assets: path lookup with a fallback to "/index.html", content types by
 * extension, and brotli decompression. compress makes real brotli data with the library encoder,
 * and asset wraps a string as an EmbeddedAsset pointing into that string, so each packed string
 * must outlive its asset.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/assets.hpp"

namespace pallund::shell {
namespace {

std::string compress(const std::string& text) {
  // Sized to the encoder's worst case, then cut to the size the encoder reports.
  std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        text.size(), reinterpret_cast<const uint8_t*>(text.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

EmbeddedAsset asset(std::string_view path, const std::string& packed) {
  // The asset borrows the string's bytes and copies nothing.
  return {path, reinterpret_cast<const unsigned char*>(packed.data()), packed.size()};
}

TEST(AssetsTest, KnownPathsGetTheirFileEverythingElseIndexHtml) {
  const std::string index = compress("<!doctype html>"), script = compress("console.log(1)");
  const std::vector<EmbeddedAsset> set{asset("/assets/index-abc.js", script),
                                       asset("/index.html", index)};
  EXPECT_EQ(find_asset(set, "/assets/index-abc.js")->path, "/assets/index-abc.js");
  // Anything not an exact match falls back to "/index.html", including a case difference, a bare
  // folder, a missing file, a path without a leading slash and the empty path.
  for (const char* path : {"/", "/settings", "/news", "/assets/", "/assets/index-abc.JS",
                           "/assets/missing.css", "index.html", ""}) {
    EXPECT_EQ(find_asset(set, path)->path, "/index.html") << path;
  }
  // Without "/index.html" in the set an unknown path gives nullptr.
  EXPECT_EQ(find_asset(std::vector<EmbeddedAsset>{asset("/a.js", script)}, "/x"), nullptr);
}

// The extension is matched regardless of case, as ".PNG" shows; no extension, or a dot only in a
// folder name, gives application/octet-stream.
TEST(AssetsTest, ContentTypeFollowsTheExtension) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/index.html", "text/html"},
      {"/assets/index-1a.js", "text/javascript"},
      {"/assets/index-1a.css", "text/css"},
      {"/banner/1.webp", "image/webp"},
      {"/logo.PNG", "image/png"},
      {"/logo.svg", "image/svg+xml"},
      {"/data.json", "application/json"},
      {"/fonts/a.woff2", "font/woff2"},
      {"/LICENSE", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(AssetsTest, DecompressGivesTheOriginalBytes) {
  std::string large;
  // 200000 bytes of i*7919 mod 251, e.g. i=1 gives 138, varied enough to span many brotli blocks.
  for (int i = 0; i < 200000; ++i) large += static_cast<char>(i * 7919 % 251);
  // The empty input and bytes with embedded NULs must come back exactly too.
  for (const std::string& original : {std::string(), std::string("\0x\0", 3), large}) {
    const std::string packed = compress(original);
    auto bytes = decompress_asset(asset("/f", packed));
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(*bytes, original);
  }
}

TEST(AssetsTest, CorruptOrTruncatedDataFailsWithThePath) {
  const std::string packed = compress(std::string(5000, 'a') + "tail");
  // Half a stream fails, and the error text names the asset's path.
  auto truncated = decompress_asset(asset("/cut.js", packed.substr(0, packed.size() / 2)));
  ASSERT_FALSE(truncated);
  EXPECT_NE(truncated.error().find("/cut.js"), std::string::npos);
  const std::string garbage = "\xff\xff\xff\xff not brotli";
  EXPECT_FALSE(decompress_asset(asset("/bad", garbage)));
  // A complete stream followed by one more byte is refused as well.
  EXPECT_FALSE(decompress_asset(asset("/trailing", packed + "x")));
}

}  // namespace
}  // namespace pallund::shell
