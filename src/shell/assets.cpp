/*
 * Serves the embedded front end. find_asset picks the stored file for a URL path, content_type_for
 * maps its extension to a MIME type, and decompress_asset turns the Brotli bytes back into a fresh
 * copy of the file. The functions share no state.
 */
#include "shell/assets.hpp"

#include <brotli/decode.h>

#include <array>
#include <utility>

#include "common/text.hpp"

namespace pallund::shell {

const EmbeddedAsset* find_asset(AssetSet assets, std::string_view path) {
  const EmbeddedAsset* index = nullptr;
  // One pass serves both lookups: an exact match returns at once, and the index entry remembered
  // on the way is the fallback, e.g. "/news" with no file of its own gets "/index.html".
  for (const auto& asset : assets) {
    if (asset.path == path) return &asset;
    if (asset.path == kIndexPath) index = &asset;
  }
  return index;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webp", "image/webp"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
  }};
  // Only the last path segment counts, so "/v1.2/readme" has no extension and gets the
  // octet-stream default.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    // Matching ignores case, so ".PNG" lowers to ".png"; "archive.tar.gz" looks only at ".gz",
    // which is not listed.
    const std::string extension = text::ascii_lower(name.substr(dot));
    for (const auto& [ext, type] : kTypes) {
      if (ext == extension) return type;
    }
  }
  return "application/octet-stream";
}

Result<std::string> decompress_asset(const EmbeddedAsset& asset) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return fail("out of memory while decompressing " + std::string(asset.path));
  std::string out;
  const uint8_t* next_in = asset.data;
  size_t available_in = asset.size;
  std::array<uint8_t, 65536> buffer;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // The 64 KiB buffer is drained after every step; the loop goes on only while the decoder reports
  // its output is full.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t* next_out = buffer.data();
    size_t available_out = buffer.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  // Success needs both the end of the stream and all input consumed; bytes left after a complete
  // stream count as corruption.
  const bool complete = result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0;
  std::string error;
  if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) error = "the data ends early";
  if (result == BROTLI_DECODER_RESULT_ERROR) {
    error = BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state));
  }
  if (result == BROTLI_DECODER_RESULT_SUCCESS && available_in != 0) error = "trailing bytes";
  BrotliDecoderDestroyInstance(state);
  if (!complete) return fail("corrupt embedded file " + std::string(asset.path) + ": " + error);
  return out;
}

}  // namespace pallund::shell
