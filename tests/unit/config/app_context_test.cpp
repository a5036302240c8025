/*
 * Checks the launcher's built-in context and permission table. It covers the default window icon's
 * pixel layout, the extension settings for updates and the link scheme, which operations the table
 * grants and to which callers, and the wildcard matching used for window names and opener
 * addresses.
 */
#include "config/app_context.hpp"

#include <gtest/gtest.h>

#include "config/permission_table.hpp"
#include "config/permissions.hpp"
#include "extensions/minisign.hpp"

namespace pallund::config {
namespace {

TEST(AppContext, WindowIconIsTheBlueMarkOnTransparentGround) {
  WindowIcon icon = build_app_context()->default_window_icon;
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // 32 by 32 pixels at four bytes each (red, green, blue, alpha) make 4096 bytes.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Byte 3 is the alpha of the first pixel.
  EXPECT_EQ(icon.rgba[3], 0) << "top-left corner is transparent";
  bool found_blue = false;
  // Steps one pixel at a time, looking for a fully opaque pixel of exactly this colour.
  for (size_t i = 0; i < icon.rgba.size(); i += 4) {
    if (icon.rgba[i + 3] == 255 && icon.rgba[i] == 0x45 && icon.rgba[i + 1] == 0x82 &&
        icon.rgba[i + 2] == 0xE0) {
      found_blue = true;
    }
  }
  EXPECT_TRUE(found_blue);
}

TEST(AppContext, ExtensionSettingsNameTheUpdaterAndTheScheme) {
  auto context = build_app_context();
  ASSERT_TRUE(context);
  const Json& settings = context->extension_settings;
  ASSERT_TRUE(settings.is_object());
  // The first key in the settings' iteration order must be updater.
  EXPECT_EQ(settings.begin().key(), "updater");
  const Json& endpoints = settings["updater"]["endpoints"];
  ASSERT_EQ(endpoints.size(), 1u);
  const std::string endpoint = endpoints[0].get<std::string>();
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/latest.json")) << endpoint;
  const std::string pubkey = settings["updater"]["pubkey"].get<std::string>();
  // The key setting must be exactly 152 characters and must parse as a minisign key.
  EXPECT_EQ(pubkey.size(), 152u);
  EXPECT_TRUE(extensions::parse_minisign_key(pubkey));
  EXPECT_EQ(settings["deep-link"], Json::parse(R"({"desktop":{"schemes":["pallund"]}})"));
}

TEST(PermissionTable, GrantsExactlyTheListedOperationsToMainOnly) {
  const PermissionTable& table = permission_table();
  // Every granted operation has exactly one grant: from a local origin, limited to the window
  // named main, and to no webview.
  for (const auto& [key, grants] : table.allowed) {
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_EQ(grants[0].origin, OriginContext::Local);
    EXPECT_EQ(grants[0].window_patterns, std::vector<std::string>{"main"}) << key;
    EXPECT_TRUE(grants[0].webview_patterns.empty());
  }
  // These operations must be present; the loop above only checks the shape of each grant.
  for (const char* key : {"plugin:app|version", "plugin:event|listen", "plugin:dialog|open",
                          "plugin:opener|open_path", "plugin:updater|download_and_install",
                          "plugin:window|title", "plugin:menu|set_as_windows_menu_for_nsapp"}) {
    EXPECT_TRUE(table.allowed.contains(key)) << key;
  }
  EXPECT_EQ(table.opener_url_scope,
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(PermissionTable, WindowAndAddressPatterns) {
  EXPECT_TRUE(matches_pattern("main", "main"));
  EXPECT_FALSE(matches_pattern("main", "main2"));
  EXPECT_FALSE(matches_pattern("main", "Main"));
  EXPECT_TRUE(matches_pattern("https://*", "https://"));
  EXPECT_TRUE(matches_pattern("a*b*c", "axxbyyc"));
  EXPECT_FALSE(matches_pattern("a*b*c", "axxbyy"));

  EXPECT_TRUE(opener_url_allowed("https://forum.pallund.hu/"));
  EXPECT_TRUE(opener_url_allowed("mailto:info@pallund.hu"));
  EXPECT_TRUE(opener_url_allowed("tel:+3612345678"));
  EXPECT_FALSE(opener_url_allowed("file:///etc/passwd"));
  EXPECT_FALSE(opener_url_allowed("javascript:alert(1)"));
  EXPECT_FALSE(opener_url_allowed("httpx://example.com"));
}

}  // namespace
}  // namespace pallund::config
