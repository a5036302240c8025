/*
 * Builds the compiled-in permission table and answers wildcard matches against it. Each operation
 * of the granted groups, and each updater operation, becomes a key "plugin:<group>|<operation>"
 * mapped to a single grant for the local origin and the window pattern "main". The opener's
 * address patterns are set alongside. build_table runs inside a function-local static, so the
 * table is built at most once and afterwards is only read.
 */
#include "config/permission_table.hpp"

#include <array>
#include <initializer_list>

#include "common/text.hpp"

namespace pallund::config {

namespace {

// Pairs one group with the operation names it grants; used only while the table is built.
struct GroupOperations {
  std::string_view group;
  std::initializer_list<std::string_view> operations;
};

// What the granted sets resolve to: the default sets of the core groups, the opener's default
// set with "open_path", the dialog's "open" and "message", and the updater's default set.
const std::array<GroupOperations, 11>& granted_operations() {
  // Constructed on the first call and kept; the 11 entries match the array's declared size, and
  // the updater is kept apart in kUpdaterOperations.
  static const std::array<GroupOperations, 11> kGranted{{
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
        "shell_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "theme",
        "title"}},
      {"dialog", {"message", "open"}},
      {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
  }};
  return kGranted;
}

// The updater's operations, granted in build_table the same way as the groups in
// granted_operations().
constexpr std::array<std::string_view, 4> kUpdaterOperations{"check", "download",
                                                             "download_and_install", "install"};

PermissionTable build_table() {
  PermissionTable table;
  // Every key gets this same single grant: local origin, window pattern "main" and no webview
  // patterns. Since "main" has no wildcard, only a window labelled exactly main matches it.
  const Grant main_window{OriginContext::Local, {"main"}, {}};
  // Example: group "app" and operation "version" give the key "plugin:app|version". Assignment
  // replaces any earlier grant list, so an operation listed twice still ends with one grant.
  auto grant = [&](std::string_view group, std::string_view operation) {
    table.allowed[std::string("plugin:").append(group).append("|").append(operation)] = {
        main_window};
  };
  for (const auto& entry : granted_operations()) {
    for (auto operation : entry.operations) grant(entry.group, operation);
  }
  for (auto operation : kUpdaterOperations) grant("updater", operation);
  table.opener_url_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  return table;
}

}  // namespace

const PermissionTable& permission_table() {
  // The language guarantees this initialization runs once, even if several threads make the first
  // call together.
  static const PermissionTable kTable = build_table();
  return kTable;
}

bool matches_pattern(std::string_view pattern, std::string_view text) {
  return text::wildcard_match(pattern, text);
}

}  // namespace pallund::config
