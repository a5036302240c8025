#include "platform/opener.hpp"

#include <gio/gio.h>

#include <filesystem>
#include <memory>

namespace pallund::platform {
namespace {

// The freedesktop file-manager interface (Nautilus, Dolphin, Nemo, Thunar, ...) on the session bus.
constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
// Long enough for the bus to start a file manager that is not running yet.
constexpr int kShowItemsTimeoutMs = 25000;

std::string file_uri(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string text = uri;
  g_free(uri);
  g_object_unref(file);
  return text;
}

Status open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "no handler for " + uri;
    if (error) g_error_free(error);
    return fail(text);
  }
  return {};
}

// No file manager took the item: its folder is opened instead. Nobody waits for this any more,
// so a failure here has no one to go to.
void on_items_shown(GObject* bus, GAsyncResult* result, gpointer folder_uri) {
  const std::unique_ptr<std::string> folder(static_cast<std::string*>(folder_uri));
  if (GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr)) {
    g_variant_unref(answer);
    return;
  }
  (void)open_uri(*folder);
}

// "scheme:" as RFC 3986 allows it; anything else is a path on this system.
bool has_uri_scheme(const std::string& text) {
  char* scheme = g_uri_parse_scheme(text.c_str());
  const bool found = scheme != nullptr;
  g_free(scheme);
  return found;
}

}  // namespace

Status open_with_default_handler(const std::string& path_or_url) {
  return open_uri(has_uri_scheme(path_or_url) ? path_or_url : file_uri(path_or_url));
}

// The file manager may need a while to start, so its answer is taken on the calling thread's
// main loop and nothing waits for it here.
Status reveal_in_file_manager(const std::string& path) {
  std::filesystem::path entry = std::filesystem::path(path).lexically_normal();
  if (!entry.has_filename()) entry = entry.parent_path();  // written with a final separator
  const std::string folder = file_uri(entry.parent_path().string());
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return open_uri(folder);
  const std::string item = file_uri(entry.string());
  const gchar* items[] = {item.c_str(), nullptr};
  g_dbus_connection_call(bus, kFileManagerName, kFileManagerPath, kFileManagerName, "ShowItems",
                         g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kShowItemsTimeoutMs, nullptr, on_items_shown, new std::string(folder));
  g_object_unref(bus);
  return {};
}

}  // namespace pallund::platform
