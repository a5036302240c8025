/*
 * Tests the load_install_path and save_install_path commands against launcher_config.json in
 * app_data. A load writes a default when no file exists, and it reads an existing file strictly
 * without ever rewriting it. A save writes the chosen path as typed, in the form settings_text
 * gives. When the saved path names a folder other than the stored one, the installation is copied
 * over and the old folder removed. Refusals and failed copies leave the settings and the old
 * folder unchanged. Each test seeds files and settings, invokes one command, and compares the
 * reply, log lines and file tree.
 */
#include <gtest/gtest.h>

#include "folders/unprivileged.hpp"
#include "launcher/settings/launcher_config.hpp"
#include "support/install_move.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::LauncherTest;
using testing::read_file;
using testing::write_file;

class Settings : public LauncherTest {
 protected:
  fs::path config() const { return app_data() / "launcher_config.json"; }
  // Expected settings text for a path, compared byte for byte with the file.
  static std::string pretty(const std::string& path) { return testing::settings_text(path); }
};

TEST_F(Settings, FirstLoadWritesTheDefault) {
  auto loaded = invoke("load_install_path");
  ASSERT_TRUE(loaded.ok) << loaded.value;
  // With no settings file, the default is home_/Pallund. It is both returned and written to the
  // file.
  const std::string fallback = (home_ / "Pallund").string();
  EXPECT_EQ(loaded.value.dump(), (Json{{"install_path", fallback}}.dump()));
  EXPECT_EQ(read_file(config()), pretty(fallback));
  // Writing the default is not an error, so nothing is logged.
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(Settings, StoredFileIsReadStrictly) {
  struct Case {
    std::string content;
    std::string reply;  // the path, or the rejection text
    bool ok;
  };
  // Unknown fields and nested values are ignored, and a bare array is accepted with its first
  // element as the path. An empty file, extra bytes before the opening brace, a repeated
  // install_path and an invalid byte in the path are each rejected with the parser's message.
  const Case cases[] = {
      {R"({"theme":"dark","install_path":"/games/Pallund","n":[1,{}]})", "/games/Pallund", true},
      {R"(["/games/P"])", "/games/P", true},
      {"", "EOF while parsing a value at line 1 column 0", false},
      {"\xEF\xBB\xBF{\"install_path\":\"/a\"}", "expected value at line 1 column 1", false},
      {"{\"install_path\":\"/a\",\n\"install_path\":\"/b\"}",
       "duplicate field `install_path` at line 2 column 14", false},
      {"{\"install_path\":\"/\xFF\"}", "stream did not contain valid UTF-8", false},
  };
  for (const auto& c : cases) {
    write_file(config(), c.content);
    auto loaded = invoke("load_install_path");
    ASSERT_EQ(loaded.ok, c.ok) << c.content << " -> " << loaded.value;
    // On success the install_path field of the reply object is compared. On failure the reply
    // itself is the error text.
    EXPECT_EQ(c.ok ? loaded.value["install_path"] : loaded.value, c.reply);
    EXPECT_EQ(read_file(config()), c.content) << "the file is never rewritten by a load";
    if (!c.ok) {
      ASSERT_FALSE(log_messages().empty());
      EXPECT_EQ(log_messages().back(), "load_install_path return error error=" + c.reply);
    }
  }
  write_file(config(), R"({"theme":"dark","install_path":"/x"})");
  // /x/ names the stored folder /x, so nothing moves. The file is still rewritten to the
  // settings_text form, with the trailing slash kept as typed.
  ASSERT_TRUE(invoke("save_install_path", {{"installPath", "/x/"}}).ok);
  EXPECT_EQ(read_file(config()), pretty("/x/"));
}

TEST_F(Settings, SameFolderWrittenDifferentlyMovesNothing) {
  const fs::path install = root_.path() / "games" / "Pallund";
  write_file(config(), pretty(install.string()));
  write_file(install / "client.dll", "bytes");
  // The double slash, the dot and the trailing slash all name the same folder as install. Nothing
  // is moved, but the settings keep the spelling that was given.
  const std::string other = root_.path().string() + "//games/./Pallund/";
  ASSERT_TRUE(invoke("save_install_path", {{"installPath", other}}).ok);
  EXPECT_EQ(read_file(install / "client.dll"), "bytes");
  EXPECT_EQ(read_file(config()), pretty(other));

  // Not installed yet: the folder is made, nothing is copied.
  const fs::path fresh = root_.path() / "fresh" / "Pallund";
  // The stored folder does not exist, so there is nothing to copy, yet the new folder is still
  // created.
  write_file(config(), pretty((root_.path() / "missing").string()));
  ASSERT_TRUE(invoke("save_install_path", {{"installPath", fresh.string()}}).ok);
  EXPECT_TRUE(fs::is_directory(fresh));
  EXPECT_EQ(read_file(config()), pretty(fresh.string()));
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(Settings, MoveCopiesEverythingButLinksAndRemovesTheOldFolder) {
  const fs::path old_dir = root_.path() / "old" / "Pallund";
  const fs::path new_dir = root_.path() / "new" / "Pallund";
  const fs::path outside = root_.path() / "outside";
  write_file(old_dir / "Multi Theft Auto.exe", "exe");
  write_file(old_dir / "MTA" / "config" / "coreconfig.xml", "<cfg/>");
  write_file(old_dir / "mods" / "deathmatch" / "resources" / "r.zip", "zip");
  write_file(old_dir / "version.json", "old version");
  write_file(outside / "precious.txt", "keep me");
  // The old folder holds a directory link to outside and a read-only file. The new folder already
  // holds a foreign file and a clashing version.json.
  fs::create_directory_symlink(outside, old_dir / "linked");
  fs::permissions(old_dir / "MTA" / "config" / "coreconfig.xml", fs::perms::owner_read);
  write_file(new_dir / "mine.txt", "already here");
  write_file(new_dir / "version.json", "to be replaced");
  write_file(config(), pretty(old_dir.string()));

  auto saved = invoke("save_install_path", {{"installPath", new_dir.string()}});
  ASSERT_TRUE(saved.ok) << saved.value;
  // After the move the old folder is gone and the read-only mode is carried over. The clashing
  // file takes the old content, the foreign file stays, and the link is neither copied nor
  // followed.
  EXPECT_FALSE(fs::exists(old_dir));
  EXPECT_EQ(read_file(new_dir / "Multi Theft Auto.exe"), "exe");
  EXPECT_EQ(read_file(new_dir / "MTA" / "config" / "coreconfig.xml"), "<cfg/>");
  EXPECT_EQ(fs::status(new_dir / "MTA" / "config" / "coreconfig.xml").permissions(),
            fs::perms::owner_read);
  EXPECT_EQ(read_file(new_dir / "mods" / "deathmatch" / "resources" / "r.zip"), "zip");
  EXPECT_EQ(read_file(new_dir / "version.json"), "old version");
  EXPECT_EQ(read_file(new_dir / "mine.txt"), "already here");
  EXPECT_FALSE(fs::exists(fs::symlink_status(new_dir / "linked")));
  EXPECT_EQ(read_file(outside / "precious.txt"), "keep me");
  EXPECT_EQ(read_file(config()), pretty(new_dir.string()));
}

TEST_F(Settings, NewFolderInsideTheOldOneIsRefusedBeforeAnythingChanges) {
  const fs::path old_dir = root_.path() / "Pallund";
  write_file(old_dir / "MTA" / "core.dll", "core");
  fs::create_directory_symlink(old_dir, root_.path() / "alias");
  const std::string stored = pretty(old_dir.string());
  const std::string refusal =
      "Az új telepítési mappa nem lehet azonos a jelenlegivel, és nem lehet annak almappája sem. "
      "Válassz másik mappát.";
  // Each request resolves to the old folder or to a folder below it: directly, through the alias
  // link, or through .. segments. For example, elsewhere/../Pallund/new ends at old_dir/new.
  const std::string requests[] = {
      (old_dir / "Pallund").string(),
      (old_dir / "MTA" / "sub" / "Pallund").string(),
      (root_.path() / "alias").string(),
      (root_.path() / "alias" / "x").string(),
      (old_dir / "MTA" / "..").string(),
      (root_.path() / "elsewhere" / ".." / "Pallund" / "new").string(),
  };
  for (const auto& request : requests) {
    write_file(config(), stored);
    auto saved = invoke("save_install_path", {{"installPath", request}});
    ASSERT_FALSE(saved.ok) << request;
    EXPECT_EQ(saved.value, refusal);
    // The refusal is logged as a move error, with the request as given rather than resolved.
    EXPECT_EQ(log_messages().back(),
              "save_install_path move install dir error old_path=" + old_dir.string() +
                  " new_path=" + request + " error=" + refusal);
    EXPECT_EQ(read_file(config()), stored);
    EXPECT_EQ(read_file(old_dir / "MTA" / "core.dll"), "core");
    // None of the refused targets may have been created inside the old folder.
    EXPECT_FALSE(fs::exists(old_dir / "Pallund"));
    EXPECT_FALSE(fs::exists(old_dir / "MTA" / "sub"));
    EXPECT_FALSE(fs::exists(old_dir / "x"));
    EXPECT_FALSE(fs::exists(old_dir / "new"));
  }
}

TEST_F(Settings, OldFolderInsideTheNewOneMovesUnlessItWouldBeOverwritten) {
  const fs::path new_dir = root_.path() / "Pallund";
  const fs::path old_dir = new_dir / "inner";
  write_file(old_dir / "a.txt", "a");
  write_file(config(), pretty(old_dir.string()));
  // A folder nested in the new one can be moved up into it: a.txt lands in new_dir and inner is
  // removed.
  ASSERT_TRUE(invoke("save_install_path", {{"installPath", new_dir.string()}}).ok);
  EXPECT_EQ(read_file(new_dir / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(old_dir));

  // An entry named like the way down to the old folder would be copied onto the old folder.
  write_file(old_dir / "inner" / "b.txt", "b");
  write_file(config(), pretty(old_dir.string()));
  // old_dir now holds an entry named inner, which would be copied to new_dir/inner, the old folder
  // itself. The move is therefore refused and b.txt stays.
  auto saved = invoke("save_install_path", {{"installPath", new_dir.string()}});
  ASSERT_FALSE(saved.ok);
  EXPECT_EQ(saved.value,
            "A jelenlegi telepítési mappa az új mappán belül van, és az áthelyezés felülírná. "
            "Válassz másik mappát.");
  EXPECT_EQ(read_file(old_dir / "inner" / "b.txt"), "b");
}

TEST_F(Settings, LinksInTheNewFolderAreNeverWrittenThrough) {
  const fs::path old_dir = root_.path() / "old";
  const fs::path new_dir = root_.path() / "new";
  write_file(old_dir / "MTA" / "config" / "c.xml", "cfg");
  write_file(old_dir / "a.txt", "a");
  fs::create_directories(new_dir);
  // Both would lead the copy back into the old folder, which the clearing then empties.
  const std::pair<fs::path, fs::path> links[] = {{old_dir / "MTA", new_dir / "MTA"},
                                                 {old_dir / "a.txt", new_dir / "a.txt"}};
  for (const auto& [target, link] : links) {
    // Each round links one entry of the new folder back into the old one. The save must fail and
    // change nothing, and the link is then removed before the next round.
    fs::create_symlink(target, link);
    write_file(config(), pretty(old_dir.string()));
    auto saved = invoke("save_install_path", {{"installPath", new_dir.string()}});
    ASSERT_FALSE(saved.ok);
    EXPECT_EQ(saved.value, "Too many levels of symbolic links (os error 40)");
    EXPECT_EQ(read_file(old_dir / "MTA" / "config" / "c.xml"), "cfg");
    EXPECT_EQ(read_file(old_dir / "a.txt"), "a");
    EXPECT_EQ(read_file(config()), pretty(old_dir.string()));
    fs::remove(link);
  }
}

TEST_F(Settings, FailedCopyLeavesTheOldInstallationAndTheSettings) {
  const fs::path old_dir = root_.path() / "old";
  const fs::path new_dir = root_.path() / "new";
  write_file(old_dir / "a" / "one.txt", "1");
  write_file(old_dir / "a" / "secret.txt", "2");
  write_file(config(), pretty(old_dir.string()));
  // The tree is given to nobody, and then secret.txt loses every permission, so the copy fails
  // partway while reading.
  testing::give_to_nobody(root_.path());
  fs::permissions(old_dir / "a" / "secret.txt", fs::perms::none);

  auto answer = testing::run_as_nobody([&] {
    auto outcome = invoke("save_install_path", {{"installPath", new_dir.string()}});
    return outcome.ok ? std::string("ok") : outcome.value.get<std::string>();
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "Permission denied (os error 13)");
  EXPECT_EQ(log_messages().back(),
            "save_install_path move install dir error old_path=" + old_dir.string() +
                " new_path=" + new_dir.string() + " error=Permission denied (os error 13)");
  // The settings stay on the old folder because the copy never completed.
  EXPECT_EQ(read_file(config()), pretty(old_dir.string()));
  EXPECT_EQ(read_file(old_dir / "a" / "one.txt"), "1");
  // Read permission is restored only to read the file back and show that it survived.
  fs::permissions(old_dir / "a" / "secret.txt", fs::perms::owner_read);
  EXPECT_EQ(read_file(old_dir / "a" / "secret.txt"), "2");
}

}  // namespace
}  // namespace pallund
