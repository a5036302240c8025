/*
 * Checks that an uninstall which keeps user data can be killed at any step, or blocked, and the
 * data still ends up back in the install folder. The fixture writes user files and game files into
 * one install folder and stores that folder in the settings. Kept data sits in subfolders of
 * app_cache: keep_folders lists them, and make_keep_folder creates them with an optional marker
 * naming the folder the data came from. start_launcher runs the start-up path with a Windows
 * version that is accepted, and the tests assert that this path restores leftover keep folders.
 * Other tests cover a later uninstall that restores before it removes, files already present
 * winning, a held lock deferring the restore, and a blocked restore that stays put and is logged.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/start_up.hpp"
#include "client/uninstall/keep_folder.hpp"
#include "support/install_move.hpp"
#include "support/kill_points.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::LauncherTest;
using testing::read_file;
using testing::write_file;

// User data that an uninstall with deleteUserData false must bring back. Install-folder contents
// are compared against exactly this map.
const std::map<std::string, std::string> kUserFiles{
    {"MTA/logs/clientscript.log", "log"},
    {"MTA/logs/old/1.log", "older"},
    {"MTA/config/coreconfig.xml", "<cfg/>"},
    {"screenshots/s1.png", "png"},
};
// Client files that the uninstall removes. Which of them are still present tells which step a kill
// interrupted.
const std::map<std::string, std::string> kGameFiles{
    {"MTA/core.dll", "core"},
    {"bin/x.dll", "x"},
};

class InterruptedUninstall : public LauncherTest {
 protected:
  fs::path install() const { return root_.path() / "games" / "Pallund"; }

  void store(const fs::path& folder) {
    write_file(app_data() / "launcher_config.json", testing::settings_text(folder.string()));
  }
  void install_client() {
    // Each run starts from scratch, so leftovers of an earlier killed run cannot hide a lost file.
    fs::remove_all(install());
    for (const auto& files : {kUserFiles, kGameFiles}) {
      for (const auto& [relative, content] : files) write_file(install() / relative, content);
    }
    store(install());
  }
  // What the next start of the launcher does before the page can send a command.
  void start_launcher() {
    // Version 10.0 build 22631 is the answer given. The second callback fails the test if the
    // guard refuses, so a refusal is never mistaken for a missing restore.
    startup::SetupEnvironment accepted{[] {
                                         return startup::WindowsVersion{10, 0, 0, 22631};
                                       },
                                       [](int) { FAIL() << "the version guard refused"; }};
    app::start_up(*app_, accepted);
  }
  std::vector<fs::path> keep_folders() const {
    std::vector<fs::path> found;
    // No cache folder means no keep folders. A directory_iterator on a missing path would throw.
    if (!fs::exists(app_cache())) return found;
    for (const auto& entry : fs::directory_iterator(app_cache())) found.push_back(entry.path());
    return found;
  }
  fs::path make_keep_folder(const std::string& name,
                            const std::map<std::string, std::string>& files,
                            const std::optional<fs::path>& marker) {
    const fs::path keep = app_cache() / name;
    fs::create_directories(keep);
    for (const auto& [relative, content] : files) write_file(keep / relative, content);
    if (marker) {
      // A failed marker write is recorded as a failure without stopping the test, so the folder
      // path is still returned.
      EXPECT_TRUE(client::write_keep_marker(keep, *marker));
    }
    return keep;
  }
  std::map<std::string, std::string> user_files_in(const fs::path& folder) const {
    std::map<std::string, std::string> found;
    for (const auto& [relative, content] : kUserFiles) {
      // Only files still present are listed, so a lost file shows up as a missing key in the map
      // comparison.
      if (fs::is_regular_file(folder / relative)) found[relative] = read_file(folder / relative);
    }
    return found;
  }
};

// Which step a kill interrupted, told from what it left behind.
enum class Step { None, Keep, Remove, Recreate, Restore };

TEST_F(InterruptedUninstall, KilledAtAnyStepTheUserDataIsBackAfterTheNextStart) {
  if (!testing::can_kill_at_system_calls()) GTEST_SKIP() << "strace cannot trace here";
  std::set<Step> seen;
  int points = 0;
  for (const char* system_call : {"rename", "unlinkat", "rmdir", "mkdir", "unlink"}) {
    for (int nth = 1;; ++nth) {
      install_client();
      const auto end = testing::run_killed_at(system_call, nth, "uninstall_client",
                                              R"({"deleteUserData":false})");
      ASSERT_NE(end, testing::RunEnd::Broken) << system_call << " #" << nth;
      if (end == testing::RunEnd::Finished) break;
      ++points;

      const auto kept = keep_folders();
      // Only the first keep folder is looked at. A keep folder holding none of the user files
      // counts as nothing kept.
      const bool data_kept = !kept.empty() && !user_files_in(kept.front()).empty();
      Step step = Step::None;
      // The checks run from the latest visible state to the earliest. A missing install folder
      // means the recreate step was cut. Kept data with both game files present means the keep
      // step. Kept data with bin still there means the removal. Kept data with bin gone means the
      // restore.
      if (!fs::exists(install())) {
        step = Step::Recreate;
      } else if (data_kept && fs::exists(install() / "bin" / "x.dll") &&
                 fs::exists(install() / "MTA" / "core.dll")) {
        step = Step::Keep;
      } else if (data_kept && fs::exists(install() / "bin")) {
        step = Step::Remove;
      } else if (data_kept) {
        step = Step::Restore;
      }
      seen.insert(step);

      // Start-up must recover from whatever state the kill left, restoring every user file and
      // leaving no keep folder.
      start_launcher();
      EXPECT_EQ(user_files_in(install()), kUserFiles)
          << "killed at " << system_call << " #" << nth << " (step " << int(step) << ")";
      EXPECT_TRUE(keep_folders().empty()) << system_call << " #" << nth;
    }
  }
  EXPECT_GT(points, 10);
  // Each of the four steps must be hit by at least one kill point. Step::None does not need to be
  // seen.
  for (Step step : {Step::Keep, Step::Remove, Step::Recreate, Step::Restore}) {
    EXPECT_TRUE(seen.count(step)) << "no kill point in step " << int(step);
  }
}

TEST_F(InterruptedUninstall, TheNextUninstallRestoresWhereTheDataCameFromBeforeItRemoves) {
  // The interrupted run removed the install folder; the settings name another folder since.
  const fs::path elsewhere = root_.path() / "elsewhere" / "Pallund";
  // The settings name a different folder while the marker names install(), so the restore has to
  // follow the marker, not the settings.
  write_file(elsewhere / "Multi Theft Auto.exe", "exe");
  store(elsewhere);
  const fs::path keep = make_keep_folder(
      "pallund_uninstall_keep_1700000000000",
      {{"MTA/logs/clientscript.log", "log"}, {"screenshots/s1.png", "png"}}, install());

  // With deleteUserData true, the kept data goes back to the marker's folder first, and only then
  // is the stored folder removed entirely.
  auto answer = invoke("uninstall_client", {{"deleteUserData", true}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(read_file(install() / "MTA" / "logs" / "clientscript.log"), "log");
  EXPECT_EQ(read_file(install() / "screenshots" / "s1.png"), "png");
  EXPECT_FALSE(fs::exists(keep));
  EXPECT_FALSE(fs::exists(elsewhere)) << "the stored folder itself was uninstalled";
  ASSERT_FALSE(log_messages().empty());
  // The folders field lists the kept folders that were found. kept_existing is 0 because nothing
  // was already in place.
  EXPECT_EQ(log_messages().back(),
            "uninstall_client restored kept user data keep=" + keep.string() +
                " path=" + install().string() + " folders=MTA/logs,screenshots kept_existing=0");

  // Its own install folder's data is restored first, then uninstalled as asked.
  store(install());
  make_keep_folder("pallund_uninstall_keep_1700000000001", {{"MTA/config/coreconfig.xml", "c"}},
                   install());
  // The restore runs before this uninstall. The kept coreconfig.xml and the log restored earlier
  // therefore both remain, and the cache ends empty.
  ASSERT_TRUE(invoke("uninstall_client", {{"deleteUserData", false}}).ok);
  EXPECT_EQ(read_file(install() / "MTA" / "config" / "coreconfig.xml"), "c");
  EXPECT_EQ(read_file(install() / "MTA" / "logs" / "clientscript.log"), "log");
  EXPECT_TRUE(keep_folders().empty());
}

TEST_F(InterruptedUninstall, StartUpNeverReplacesAFileAlreadyInTheInstallFolder) {
  // install() already holds a newer coreconfig.xml that the older kept copy must not overwrite.
  // The two files it lacks are still filled in.
  write_file(install() / "MTA" / "config" / "coreconfig.xml", "newer");
  store(install());  // no marker below: the stored folder is the guess
  const fs::path keep = make_keep_folder("pallund_uninstall_keep_5",
                                         {{"MTA/config/coreconfig.xml", "older"},
                                          {"MTA/config/binds.xml", "binds"},
                                          {"mods/deathmatch/priv/p.dat", "priv"}},
                                         std::nullopt);
  start_launcher();
  EXPECT_EQ(read_file(install() / "MTA" / "config" / "coreconfig.xml"), "newer");
  EXPECT_EQ(read_file(install() / "MTA" / "config" / "binds.xml"), "binds");
  EXPECT_EQ(read_file(install() / "mods" / "deathmatch" / "priv" / "p.dat"), "priv");
  EXPECT_FALSE(fs::exists(keep));
  // Exactly one log line is written. A restore that skips an existing file still counts as a
  // success and is reported with kept_existing=1.
  ASSERT_EQ(log_messages().size(), 1u);
  EXPECT_EQ(log_messages()[0], "setup_app restored kept user data keep=" + keep.string() +
                                   " path=" + install().string() +
                                   " folders=MTA/config,mods/deathmatch/priv kept_existing=1");
}

TEST_F(InterruptedUninstall, StartUpLeavesTheKeepFolderOfARunningUninstallAlone) {
  const fs::path keep =
      make_keep_folder("pallund_uninstall_keep_7", {{"screenshots/s1.png", "png"}}, install());
  {
    // Holding the keep-folder lock makes start-up see an uninstall still in progress. It must then
    // neither touch the keep folder nor create install().
    auto running = client::lock_keep_folders(*app_, platform::LockWait::Never);
    ASSERT_TRUE(running) << running.error();
    start_launcher();
    EXPECT_EQ(read_file(keep / "screenshots" / "s1.png"), "png");
    EXPECT_FALSE(fs::exists(install()));
  }
  // The lock is released when the scope ends, so this start restores the data and removes the keep
  // folder.
  start_launcher();
  EXPECT_EQ(read_file(install() / "screenshots" / "s1.png"), "png");
  EXPECT_FALSE(fs::exists(keep));
}

TEST_F(InterruptedUninstall, AKeepFolderThatCannotGoBackStaysAndIsLogged) {
  // The place of a kept folder is taken by a file.
  write_file(install() / "MTA", "not a folder");
  const fs::path keep =
      make_keep_folder("pallund_uninstall_keep_9", {{"MTA/logs/a.log", "a"}}, install());
  // The restore fails on the file sitting where a folder should be. The keep folder stays intact,
  // and the failure is the only log line.
  start_launcher();
  EXPECT_EQ(read_file(keep / "MTA" / "logs" / "a.log"), "a");
  ASSERT_EQ(log_messages().size(), 1u);
  EXPECT_EQ(log_messages()[0], "setup_app restore kept user data error keep=" + keep.string() +
                                   " path=" + install().string() +
                                   " error=Not a directory (os error 20)");

  // The uninstall of that folder refuses rather than answer without the data.
  store(install());
  // This uninstall restores before it removes. Because the restore fails again, the command
  // returns that error and removes nothing, not even the blocking file at install()/MTA.
  auto answer = invoke("uninstall_client", {{"deleteUserData", true}});
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Not a directory (os error 20)");
  EXPECT_EQ(read_file(keep / "MTA" / "logs" / "a.log"), "a");
  EXPECT_TRUE(fs::exists(install() / "MTA"));
}

}  // namespace
}  // namespace pallund
