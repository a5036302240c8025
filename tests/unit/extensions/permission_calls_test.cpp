// The page's calls through the real bridge, the launcher's permission table and its extensions.
#include "app/make_extensions.hpp"
#include "app/shell_context.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

// Sets extensions_ to the launcher's own extensions built from its shell context, so every call
// passes through the real permission table.
class PermissionCalls : public LauncherTest {
 protected:
  PermissionCalls() { extensions_ = app::make_extensions(*app::make_shell_context()); }

  // Passes the calling window and the local flag straight to invoke_and_wait, so a test can call
  // as any window or origin.
  shell::InvokeOutcome call(const std::string& name, Json args, const std::string& window,
                            bool local) {
    return shell::invoke_and_wait(*bridge_, name, std::move(args), window, local);
  }
};

TEST_F(PermissionCalls, AppOperationsAnswerTheIdentity) {
  // Version, name and identifier come back as plain strings, while bundle_type fails with a text
  // containing "not supported".
  EXPECT_EQ(invoke("plugin:app|version").value, "1.2.0");
  EXPECT_EQ(invoke("plugin:app|name").value, "Pallund Launcher");
  EXPECT_EQ(invoke("plugin:app|identifier").value, "com.pallund.launcher");
  auto bundle = invoke("plugin:app|bundle_type");
  EXPECT_FALSE(bundle.ok);
  EXPECT_NE(bundle.value.get<std::string>().find("not supported"), std::string::npos);
}

TEST_F(PermissionCalls, UngrantedOperationsAreRefusedWithTheShellText) {
  // The list holds ungranted operations of granted plugins, an unknown plugin, and a name with no
  // operation part. Each must come back with the exact refusal text, with no exit requested and
  // nothing logged.
  for (const char* name :
       {"plugin:dialog|ask", "plugin:dialog|confirm", "plugin:dialog|save", "plugin:window|close",
        "plugin:window|hide", "plugin:window|set_size", "plugin:window|set_position",
        "plugin:window|create", "plugin:webview|create_webview_window",
        "plugin:deep-link|get_current", "plugin:deep-link|register",
        "plugin:deep-link|is_registered", "plugin:deep-link|unregister", "plugin:process|exit",
        "plugin:process|restart", "plugin:app|default_window_icon", "plugin:app|app_hide",
        "plugin:nothing|at_all", "plugin:app"}) {
    auto outcome = invoke(name);
    EXPECT_FALSE(outcome.ok) << name;
    EXPECT_EQ(outcome.value, shell::not_allowed_text(name)) << name;
  }
  EXPECT_TRUE(app_->exit_requests().empty());
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(PermissionCalls, OnlyTheEmbeddedPageInMainMayCall) {
  struct Case {
    const char* window;
    bool local;
  } cases[] = {{"main", false}, {"other", true}, {"other", false}, {"main2", true}, {"", true}};
  for (const auto& c : cases) {
    // The arguments carry every field these operations take, so a refusal can only come from the
    // caller. has_flag has no plugin prefix and is still refused.
    for (const char* name :
         {"plugin:app|version", "plugin:dialog|message", "plugin:opener|open_url", "has_flag"}) {
      auto outcome = call(name, {{"name", "accepted_tos"}, {"message", "x"}, {"url", "https://a"}},
                          c.window, c.local);
      EXPECT_FALSE(outcome.ok) << name << " from " << c.window << "/" << c.local;
      EXPECT_EQ(outcome.value, shell::not_allowed_text(name));
    }
  }
  EXPECT_TRUE(app_->opened().empty());
  EXPECT_TRUE(app_->messages().empty());
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(PermissionCalls, OpenerOpensOnlyAddressesInItsScope) {
  for (const char* url : {"https://forum.pallund.hu/", "mailto:info@pallund.hu", "tel:+3612345678",
                          "http://pallund.hu"}) {
    // Each scheme in the opener scope must open.
    auto outcome = invoke("plugin:opener|open_url", {{"url", url}});
    EXPECT_TRUE(outcome.ok) << url << ": " << outcome.value;
  }
  // The scheme matches regardless of case, and the address is recorded with the scheme in lower
  // case.
  auto upper = invoke("plugin:opener|open_url", {{"url", "HTTPS://pallund.hu/"}});
  EXPECT_TRUE(upper.ok) << upper.value;
  EXPECT_EQ(app_->opened(), (std::vector<std::string>{"https://forum.pallund.hu/",
                                                      "mailto:info@pallund.hu", "tel:+3612345678",
                                                      "http://pallund.hu", "https://pallund.hu/"}));

  // Refused: schemes outside the scope, a bare path, a line break inside the address and an empty
  // string.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/etc/passwd",
                          "ftp://pallund.hu", "https://a\nb", ""}) {
    auto outcome = invoke("plugin:opener|open_url", {{"url", url}});
    EXPECT_FALSE(outcome.ok) << url;
  }
  // Both path operations refuse even the home folder.
  for (const char* op : {"plugin:opener|open_path", "plugin:opener|reveal_item_in_dir"}) {
    auto outcome = invoke(op, {{"path", home_.string()}});
    EXPECT_FALSE(outcome.ok) << op;
  }
  // A non-string url is refused, and the count stays at the five addresses opened above.
  EXPECT_FALSE(invoke("plugin:opener|open_url", {{"url", 5}}).ok);
  EXPECT_EQ(app_->opened().size(), 5u);
}

TEST_F(PermissionCalls, OpenerRevealsOnlyEntriesOfTheInstallFolder) {
  // Every entry under the install folder must be revealable, including a path that leaves and
  // re-enters it through "..".
  const fs::path install = home_ / "Pallund";
  write_file(install / "MTA" / "gta_sa.set", "x");
  fs::create_directories(root_.path() / "outside");
  // This link lies inside the folder but leads out of it; its refusal below shows the scope is
  // judged by where a path leads, not how it is spelled.
  fs::create_symlink(root_.path() / "outside", install / "link-out");
  for (const fs::path& inside : {install, install / "MTA", install / "MTA" / "gta_sa.set",
                                 install / "MTA" / ".." / "MTA" / "gta_sa.set"}) {
    auto outcome = invoke("plugin:opener|reveal_item_in_dir", {{"path", inside.string()}});
    EXPECT_TRUE(outcome.ok) << inside << ": " << outcome.value;
  }
  EXPECT_EQ(app_->revealed().size(), 4u);

  // Refused: the home folder itself, a folder outside, the link, a missing entry, a sibling whose
  // name merely starts with the folder's name, a system path, a relative path and an empty one.
  for (const fs::path& outside : {home_, root_.path() / "outside", install / "link-out",
                                  install / "missing", install / ".." / "Pallund-other",
                                  fs::path("/etc/passwd"), fs::path("Pallund/MTA"), fs::path()}) {
    auto outcome = invoke("plugin:opener|reveal_item_in_dir", {{"path", outside.string()}});
    EXPECT_FALSE(outcome.ok) << outside;
  }
  EXPECT_FALSE(invoke("plugin:opener|reveal_item_in_dir", {{"path", 5}}).ok);
  // No refused call reached the reveal list, which still holds four entries.
  EXPECT_EQ(app_->revealed().size(), 4u);

  // The scope follows the folder the settings name, and reading it writes nothing.
  EXPECT_FALSE(fs::exists(app_data() / "launcher_config.json"));
  const fs::path other = root_.path() / "outside";
  // A config naming another install_path moves the scope there: the outside folder becomes
  // revealable and the default folder no longer is.
  write_file(app_data() / "launcher_config.json", Json{{"install_path", other.string()}}.dump());
  EXPECT_TRUE(invoke("plugin:opener|reveal_item_in_dir", {{"path", other.string()}}).ok);
  EXPECT_FALSE(invoke("plugin:opener|reveal_item_in_dir", {{"path", install.string()}}).ok);
  // Revealing never goes through opening, and nothing is logged.
  EXPECT_TRUE(app_->opened().empty());
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(PermissionCalls, DialogsShowTheMessageAndTheFolderChoice) {
  // A message call returns null once shown and records the text, title and kind.
  auto shown = invoke("plugin:dialog|message",
                      {{"message", "Hiba történt"}, {"title", "Pallund"}, {"kind", "error"}});
  ASSERT_TRUE(shown.ok) << shown.value;
  EXPECT_TRUE(shown.value.is_null());
  ASSERT_EQ(app_->messages().size(), 1u);
  EXPECT_EQ(app_->messages()[0].text, "Hiba történt");
  EXPECT_EQ(app_->messages()[0].title, "Pallund");
  EXPECT_EQ(app_->messages()[0].kind, shell::MessageKind::Error);

  // A missing message and an unknown kind are both refused.
  EXPECT_FALSE(invoke("plugin:dialog|message", {{"title", "Pallund"}}).ok);
  EXPECT_FALSE(invoke("plugin:dialog|message", {{"message", "x"}, {"kind", "fatal"}}).ok);

  const Json folder_args = {{"title", "Válassz mappát"}, {"directory", true}, {"multiple", false}};
  // set_folder_choice sets what the folder dialog returns; nullopt makes it a cancel, which still
  // succeeds and returns null.
  app_->set_folder_choice("/home/player/Games");
  EXPECT_EQ(invoke("plugin:dialog|open", folder_args).value, "/home/player/Games");
  app_->set_folder_choice(std::nullopt);
  auto cancelled = invoke("plugin:dialog|open", folder_args);
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
  // Only the folder form of the open dialog is granted, so directory false is refused.
  EXPECT_FALSE(invoke("plugin:dialog|open", {{"directory", false}}).ok);
}

}  // namespace
}  // namespace pallund::testing
