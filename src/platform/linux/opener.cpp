#include "platform/opener.hpp"

#include <gio/gio.h>

namespace pallund::platform {
namespace {

// "scheme:" as RFC 3986 allows it; anything else is a path on this system.
bool has_uri_scheme(const std::string& text) {
  char* scheme = g_uri_parse_scheme(text.c_str());
  const bool found = scheme != nullptr;
  g_free(scheme);
  return found;
}

}  // namespace

Status open_with_default_handler(const std::string& path_or_url) {
  std::string uri = path_or_url;
  if (!has_uri_scheme(path_or_url)) {
    GFile* file = g_file_new_for_path(path_or_url.c_str());
    char* file_uri = g_file_get_uri(file);
    uri = file_uri;
    g_free(file_uri);
    g_object_unref(file);
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "no handler for " + uri;
    if (error) g_error_free(error);
    return fail(text);
  }
  return {};
}

}  // namespace pallund::platform
