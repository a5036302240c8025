/*
 * Turns one request address into a status, headers and body: a foreign host gets 403, a path
 * find_asset cannot match gets 404, an asset that fails to decompress gets 500, and the rest get
 * 200 with the asset's content type.
 */
#include "shell/win32/resource_answer.hpp"

#include "shell/win32/page_origin.hpp"

namespace pallund::win32 {
namespace {

// Every error answer is plain UTF-8 text, so its message shows as written.
ResourceAnswer error_answer(int status, std::string reason, std::string text) {
  return {status, std::move(reason), "Content-Type: text/plain; charset=utf-8", std::move(text)};
}

}  // namespace

ResourceAnswer answer_resource(shell::AssetSet assets, std::string_view uri) {
  if (!is_page_origin(uri)) {
    return error_answer(403, "Forbidden", "unknown host in " + std::string(uri));
  }
  const shell::EmbeddedAsset* asset = shell::find_asset(assets, page_path(uri));
  if (!asset) return error_answer(404, "Not Found", "the front end holds no index.html");
  auto content = shell::decompress_asset(*asset);
  if (!content) return error_answer(500, "Internal Server Error", content.error());
  return {200, "OK", "Content-Type: " + std::string(shell::content_type_for(asset->path)),
          std::move(*content)};
}

}  // namespace pallund::win32
