/*
 * Tests the uninstall_client command: which folder it removes, what user data survives when
 * deleteUserData is false, and how links, read-only entries and permission failures are handled.
 * The folder comes from the settings file, or is home_/Pallund when there is none. Kept data
 * passes through a keep folder in app_cache and then comes back into the install folder.
 * files_below snapshots a tree as a map from relative path to content, so whole trees can be
 * compared. The last two tests run the launcher-invoke program through a shell, as nobody when
 * running as root, and compare the JSON line it prints.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "folders/unprivileged.hpp"
#include "support/install_move.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::LauncherTest;
using testing::read_file;
using testing::write_file;

class Uninstall : public LauncherTest {
 protected:
  fs::path config() const { return app_data() / "launcher_config.json"; }
  void store(const fs::path& install) {
    write_file(config(), testing::settings_text(install.string()));
  }
  // Every file below `root` with its content, paths relative to `root`.
  static std::map<std::string, std::string> files_below(const fs::path& root) {
    std::map<std::string, std::string> files;
    // A missing root gives an empty map, so a removed folder compares equal to having no files.
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) {
        // Only regular files are recorded, so empty folders leave no trace in the map.
        files[fs::relative(entry.path(), root).string()] = read_file(entry.path());
      }
    }
    return files;
  }
};

TEST_F(Uninstall, DefaultFolderWithoutSettingsIsRemovedAndNothingIsWritten) {
  const fs::path install = home_ / "Pallund";
  write_file(install / "Multi Theft Auto.exe", "exe");
  auto answer = invoke("uninstall_client", {{"deleteUserData", true}});
  ASSERT_TRUE(answer.ok) << answer.value;
  // A successful uninstall answers null.
  EXPECT_EQ(answer.value, nullptr);
  EXPECT_FALSE(fs::exists(install));
  // The default folder is removed, but no settings file is created, even though app_data exists.
  EXPECT_FALSE(fs::exists(config()));
  EXPECT_TRUE(fs::is_directory(app_data()));
}

TEST_F(Uninstall, MissingInstallFolderOrBrokenSettings) {
  // A stored folder that does not exist counts as success: no keep folder is made and nothing is
  // logged.
  store(root_.path() / "nowhere");
  EXPECT_TRUE(invoke("uninstall_client", {{"deleteUserData", false}}).ok);
  EXPECT_FALSE(fs::exists(root_.path() / "nowhere"));
  EXPECT_FALSE(fs::exists(app_cache()));
  EXPECT_TRUE(log_messages().empty());

  write_file(home_ / "Pallund" / "a", "a");
  // An install_path of the wrong type is a read error. The uninstall stops before touching the
  // default folder, so its file a stays.
  write_file(config(), R"({"install_path":1})");
  auto answer = invoke("uninstall_client", {{"deleteUserData", true}});
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "invalid type: integer `1`, expected a string at line 1 column 17");
  EXPECT_EQ(log_messages().back(),
            "uninstall_client read config error error=" + answer.value.get<std::string>());
  EXPECT_EQ(read_file(home_ / "Pallund" / "a"), "a");
}

TEST_F(Uninstall, KeepsOnlyTheUserDataThatExists) {
  const fs::path install = root_.path() / "Pallund";
  write_file(install / "MTA" / "logs" / "clientscript.log", "log");
  write_file(install / "MTA" / "logs" / "old" / "1.log", "older");
  write_file(install / "MTA" / "core.dll", "core");
  write_file(install / "screenshots" / "s1.png", "png");
  write_file(install / "mods" / "deathmatch" / "client.dll", "dm");
  store(install);
  auto answer = invoke("uninstall_client", {{"deleteUserData", false}});
  ASSERT_TRUE(answer.ok) << answer.value;
  // Only the logs and screenshots subtrees survive. core.dll beside logs and the file under mods
  // are removed.
  const std::map<std::string, std::string> left{{"MTA/logs/clientscript.log", "log"},
                                                {"MTA/logs/old/1.log", "older"},
                                                {"screenshots/s1.png", "png"}};
  EXPECT_EQ(files_below(install), left);
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(install)) top.push_back(entry.path().filename());
  std::sort(top.begin(), top.end());
  // Only folders that held kept data come back at the top level, so mods is gone.
  EXPECT_EQ(top, (std::vector<std::string>{"MTA", "screenshots"}));
  EXPECT_TRUE(fs::is_empty(app_cache())) << "the keep folder is gone";
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(Uninstall, ReadOnlyEntriesAndLinksAreRemovedWithoutTouchingTargets) {
  const fs::path install = root_.path() / "Pallund";
  const fs::path outside = root_.path() / "outside";
  write_file(outside / "keep.txt", "outside");
  write_file(install / "ro.txt", "r");
  write_file(install / "sealed" / "deep" / "f.txt", "f");
  write_file(install / "MTA" / "config" / "ro.cfg", "cfg");
  fs::create_directory_symlink(outside, install / "sealed" / "to_outside");
  fs::create_symlink(outside / "keep.txt", install / "file_link");
  store(install);
  testing::give_to_nobody(root_.path());
  fs::permissions(install / "ro.txt", fs::perms::owner_read);
  // Read-only files, and the sealed folders without a write bit, must not stop the removal.
  fs::permissions(install / "MTA" / "config" / "ro.cfg", fs::perms::owner_read);
  for (const fs::path& folder : {install / "sealed" / "deep", install / "sealed"}) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  }
  // Both modes run in turn. After both, nothing of install may remain.
  for (bool delete_user_data : {false, true}) {
    auto answer = testing::run_as_nobody([&] {
      auto outcome = invoke("uninstall_client", {{"deleteUserData", delete_user_data}});
      return outcome.ok ? std::string("ok") : outcome.value.dump();
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "ok");
  }
  EXPECT_FALSE(fs::exists(install));
  EXPECT_EQ(read_file(outside / "keep.txt"), "outside");
  // The link target outside keeps its write permission, so no permission change was applied
  // through the links.
  EXPECT_EQ(fs::status(outside).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

// The stored install folder is itself a link to the real installation. The removal is given the
// link and removes it as a link, never entering it: the tree it points at keeps the client files,
// and nothing outside that tree changes. Kept user data goes out through the link and comes back
// into a new folder at the link's place.
TEST_F(Uninstall, AnInstallFolderThatIsALinkIsRemovedAsALink) {
  const fs::path outside = root_.path() / "outside";
  write_file(outside / "keep.txt", "outside");
  for (bool delete_user_data : {true, false}) {
    const std::string round = delete_user_data ? "all" : "keep";
    const fs::path real = root_.path() / ("real-" + round);
    const fs::path target = real / "Pallund";
    write_file(real / "beside.txt", "beside");
    write_file(target / "Multi Theft Auto.exe", "exe");
    write_file(target / "MTA" / "core.dll", "core");
    write_file(target / "MTA" / "logs" / "a.log", "log");
    write_file(target / "mods" / "deathmatch" / "client.dll", "dm");
    fs::create_directory_symlink(outside, target / "mods" / "to_outside");
    const fs::path install = root_.path() / ("Pallund-" + round);
    // install is the link and target is the real tree it points at.
    fs::create_directory_symlink(target, install);
    store(install);

    auto answer = invoke("uninstall_client", {{"deleteUserData", delete_user_data}});
    ASSERT_TRUE(answer.ok) << round << ": " << answer.value;
    std::map<std::string, std::string> left{{"Multi Theft Auto.exe", "exe"},
                                            {"MTA/core.dll", "core"},
                                            {"mods/deathmatch/client.dll", "dm"}};
    if (delete_user_data) {
      // Removing everything removes only the link, so the log stays in target as well.
      left["MTA/logs/a.log"] = "log";
      EXPECT_FALSE(fs::exists(fs::symlink_status(install))) << "the link itself is gone";
    } else {
      // Keeping data leaves a real folder, not a link, at the link's place, holding only the log.
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(install)));
      EXPECT_EQ(files_below(install),
                (std::map<std::string, std::string>{{"MTA/logs/a.log", "log"}}));
      EXPECT_TRUE(fs::is_empty(app_cache())) << "the keep folder is gone";
    }
    // The client files in target and its inner link survive in both rounds.
    EXPECT_EQ(files_below(target), left) << round;
    EXPECT_TRUE(fs::is_symlink(target / "mods" / "to_outside")) << round;
    EXPECT_EQ(read_file(real / "beside.txt"), "beside") << round;
    EXPECT_EQ(read_file(outside / "keep.txt"), "outside") << round;
  }
  EXPECT_TRUE(log_messages().empty());
}

// A kept folder, or a folder on the way to one, that is a link to a folder elsewhere: the link is
// kept as a link, and what it points at is never moved out or changed.
TEST_F(Uninstall, AUserFolderThatIsALinkStaysALinkAndItsTargetIsUntouched) {
  // Three rounds: the link takes the place of MTA, MTA/logs or mods, each time pointing at the
  // same outside tree.
  for (const fs::path& linked : {fs::path("MTA"), fs::path("MTA") / "logs", fs::path("mods")}) {
    const std::string round = linked.generic_string();
    const fs::path install = root_.path() / "Pallund";
    const fs::path outside = root_.path() / "outside";
    fs::remove_all(install);
    fs::remove_all(outside);
    write_file(outside / "logs" / "a.log", "log");
    write_file(outside / "config" / "c.cfg", "cfg");
    write_file(outside / "deathmatch" / "resources" / "r.lua", "lua");
    write_file(outside / "core.dll", "core");
    write_file(install / "screenshots" / "s.png", "png");
    write_file(install / "Multi Theft Auto.exe", "exe");
    // The parent must exist before the link can be made. For MTA/logs this makes MTA a real
    // folder.
    fs::create_directories((install / linked).parent_path());
    fs::create_directory_symlink(outside, install / linked);
    const auto outside_before = files_below(outside);
    store(install);

    auto answer = invoke("uninstall_client", {{"deleteUserData", false}});
    ASSERT_TRUE(answer.ok) << round << ": " << answer.value;
    EXPECT_TRUE(fs::is_symlink(install / linked)) << round;
    EXPECT_EQ(fs::read_symlink(install / linked), outside) << round;
    // The outside tree is compared before and after, so nothing was moved out or deleted through
    // the link.
    EXPECT_EQ(files_below(outside), outside_before) << round;
    EXPECT_EQ(read_file(install / "screenshots" / "s.png"), "png") << round;
    // Client files outside the link are still removed.
    EXPECT_FALSE(fs::exists(install / "Multi Theft Auto.exe")) << round;
    EXPECT_TRUE(fs::is_empty(app_cache())) << round << ": the keep folder is gone";
  }
  EXPECT_TRUE(log_messages().empty());
}

// Runs one command through the real bridge in launcher-invoke, as nobody when the tests run as
// root.
std::string invoke_unprivileged(const fs::path& root, const std::string& name,
                                const std::string& args) {
  // HOME, XDG_DATA_HOME and XDG_CACHE_HOME point under root, so the child process works in the
  // test's own folders.
  const std::string env = "env HOME='" + (root / "home").string() + "' XDG_DATA_HOME='" +
                          (root / "data").string() + "' XDG_CACHE_HOME='" +
                          (root / "cache").string() + "' ";
  // Only when running as root are the ids dropped with setpriv, with no extra groups kept.
  const std::string user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // stderr is merged, so error text also lands in output. args is wrapped in single quotes, so it
  // must not contain any itself.
  const std::string command =
      user + env + "'" + LAUNCHER_INVOKE_PATH + "' " + name + " '" + args + "' 2>&1";
  std::string output;
  // If popen fails, output stays empty and every comparison fails.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0 at end of output.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    ::pclose(pipe);
  }
  return output;
}

TEST_F(Uninstall, WriteProbeRefusalLeavesTheInstallationThroughTheBridge) {
  const fs::path install = root_.path() / "Pallund";
  write_file(install / "MTA" / "logs" / "a.log", "a");
  write_file(install / "client.dll", "c");
  store(install);
  testing::give_to_nobody(root_.path());
  // The install folder loses its write bit, so the write check refuses before any keep folder is
  // made or anything is removed.
  fs::permissions(install, fs::perms::owner_read | fs::perms::owner_exec);

  const std::string output =
      invoke_unprivileged(root_.path(), "uninstall_client", R"({"deleteUserData":false})");
  const std::string refusal =
      "Nincs jogosultság a mappa törléséhez (rendszergazdai jog szükséges).";
  // The program prints one JSON object with an err field, followed by a newline.
  EXPECT_EQ(output, (Json{{"err", refusal}}.dump() + "\n"));
  EXPECT_EQ(read_file(install / "client.dll"), "c");
  EXPECT_EQ(read_file(install / "MTA" / "logs" / "a.log"), "a");
  EXPECT_FALSE(fs::exists(app_cache()));
  EXPECT_EQ(log_messages().back(),
            "uninstall_client can_write_dir error path=" + install.string() + " error=" + refusal);
}

TEST_F(Uninstall, FailedRemovalLeavesTheKeptDataInTheKeepFolder) {
  const fs::path install = root_.path() / "Pallund";
  write_file(install / "screenshots" / "s.png", "png");
  write_file(install / "bin" / "in_use.dll", "dll");
  store(install);
  testing::give_to_nobody(root_.path());
  if (::geteuid() == 0) {
    // Root's folder: nobody can neither empty it nor change its permissions.
    (void)::lchown((install / "bin").c_str(), 0, 0);
  }
  const std::string output =
      invoke_unprivileged(root_.path(), "uninstall_client", R"({"deleteUserData":false})");
  const std::string expected =
      "Nem sikerült törölni: " + (install / "bin").string() + " (Permission denied (os error 13)).";
  EXPECT_EQ(output, (Json{{"err", expected}}.dump() + "\n"));
  // The removal fails after the keep step, so the screenshots stay in the single keep folder,
  // whose name starts with pallund_uninstall_keep_.
  ASSERT_TRUE(fs::is_directory(app_cache()));
  const fs::path keep = fs::directory_iterator(app_cache())->path();
  EXPECT_TRUE(keep.filename().string().starts_with("pallund_uninstall_keep_"));
  EXPECT_EQ(read_file(keep / "screenshots" / "s.png"), "png");
  EXPECT_EQ(read_file(install / "bin" / "in_use.dll"), "dll");
  // The log line carries the same text that was returned.
  EXPECT_EQ(log_messages().back(), "uninstall_client remove install path error path=" +
                                       install.string() + " error=" + expected);
}

}  // namespace
}  // namespace pallund
