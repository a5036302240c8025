/*
 * Serves the embedded front end to WebKit on the shell's own URL scheme. serve_assets refuses a
 * set without index.html, registers on_request as the scheme's handler and marks the scheme secure
 * and CORS-enabled. For each load, on_request runs answer under run_guarded, which checks the
 * origin, finds and decompresses the file and finishes with a 200 response or a not-found error.
 * The Served record carries the asset span for WebKit and is freed by the destroy callback passed
 * with it.
 */
#include "shell/gtk/asset_scheme.hpp"

#include <string>

#include "common/panic.hpp"
#include "shell/gtk/gobject_owner.hpp"
#include "shell/local_origin.hpp"

namespace pallund::gtk {
namespace {

struct Served {
  shell::AssetSet assets;
};

void finish_with_error(WebKitURISchemeRequest* request, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, const shell::AssetSet& assets) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  // A request whose address is not the shell's local origin is refused before any asset lookup.
  if (!shell::is_local_origin(uri)) {
    finish_with_error(request, "unknown host in " + uri);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  const shell::EmbeddedAsset* asset = shell::find_asset(assets, path ? path : "/");
  // Unknown paths fall back to index.html, so null here only means the set lacks it.
  if (!asset) {
    finish_with_error(request, "the front end holds no index.html");
    return;
  }
  auto content = shell::decompress_asset(*asset);
  if (!content) {
    finish_with_error(request, content.error());
    return;
  }
  // The decompressed string moves to the heap and the GBytes free function deletes it, so the data
  // lives as long as the stream needs it without another copy.
  auto* held = new std::string(std::move(*content));
  GBytes* bytes = g_bytes_new_with_free_func(
      held->data(), held->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, held);
  auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);  // the stream holds the bytes now
  auto held_response = GObjectRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), size));
  WebKitURISchemeResponse* response = held_response.get();
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  const std::string type(shell::content_type_for(asset->path));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // Requests on a custom scheme are CORS requests even from the page's own origin.
  const std::string origin = shell::local_origin();
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  run_guarded([&] { answer(request, static_cast<Served*>(data)->assets); });
}

}  // namespace

Status serve_assets(WebKitWebContext* context, shell::AssetSet assets) {
  // Checked up front so a front end without index.html fails at start instead of on every page
  // load.
  if (!shell::find_asset(assets, shell::kIndexPath)) {
    return fail("the embedded front end holds no index.html");
  }
  const std::string scheme(shell::kLocalScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, new Served{assets},
                                         [](gpointer p) { delete static_cast<Served*>(p); });
  // Secure and CORS-enabled, but not local: WebKit keeps the paths of a local scheme apart like
  // those of file: documents, so the page's history could not move from "/" to "/news".
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return {};
}

}  // namespace pallund::gtk
