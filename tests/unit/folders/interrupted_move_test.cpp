/*
 * Tests that moving the installation through save_install_path leaves settings that name a
 * complete folder, whether the move is killed at a system call or cannot remove the old folder.
 * The fixture hands kInstallation to the base fixture's set-up. stored_folder reads install_path
 * back from the settings file, and complete checks a folder against the same table. The first test
 * runs the command over and over, moving the kill point each time until a run finishes. The second
 * runs the command as an unprivileged user against an old folder it may not write.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/json.hpp"
#include "folders/unprivileged.hpp"
#include "support/install_move.hpp"
#include "support/kill_points.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

const testing::InstallFiles kInstallation{
    {"Multi Theft Auto.exe", "exe"}, {"version.json", "{\"version\":\"1.0\"}"},
    {"MTA/core.dll", "core"},        {"MTA/config/coreconfig.xml", "<cfg/>"},
    {"screenshots/s1.png", "png"},
};

class InstallMove : public testing::InstallMoveTest {
 protected:
  void set_up_installation() { InstallMoveTest::set_up_installation(kInstallation); }
  // The folder the settings name, when the file can be read.
  std::optional<fs::path> stored_folder() const {
    // The third argument turns exceptions off, so a torn or empty file gives a value that is not
    // an object and the function returns nullopt instead of throwing.
    const Json parsed = Json::parse(read_file(config()), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("install_path")) return std::nullopt;
    return fs::path(parsed["install_path"].get<std::string>());
  }
  static bool complete(const fs::path& folder) {
    return InstallMoveTest::complete(folder, kInstallation);
  }
};

TEST_F(InstallMove, KilledAnywhereTheSettingsNameACompleteInstallation) {
  if (!testing::can_kill_at_system_calls()) GTEST_SKIP() << "strace cannot trace here";
  const std::string args = Json{{"installPath", new_dir().string()}}.dump();
  int points = 0;
  bool killed_with_new_settings = false;
  // Between two of these calls nothing else changes a file: the copy's writes, the settings write
  // and its rename, the removals.
  for (const char* system_call : {"write", "rename", "unlink", "unlinkat", "rmdir"}) {
    // nth picks which occurrence of system_call the kill hits. The inner loop ends only when a run
    // reports Finished, which means the command completed before reaching that occurrence.
    for (int nth = 1;; ++nth) {
      set_up_installation();
      const auto end = testing::run_killed_at(system_call, nth, "save_install_path", args);
      ASSERT_NE(end, testing::RunEnd::Broken) << system_call << " #" << nth;
      if (end == testing::RunEnd::Finished) break;
      ++points;
      const auto stored = stored_folder();
      ASSERT_TRUE(stored.has_value()) << "unreadable settings after a kill at " << system_call
                                      << " #" << nth << ": " << read_file(config());
      // A kill may leave either the old or the new folder named in the settings, but never a third
      // folder.
      EXPECT_TRUE(*stored == old_dir() || *stored == new_dir()) << *stored;
      EXPECT_TRUE(complete(*stored))
          << "the settings name " << *stored << " after a kill at " << system_call << " #" << nth;
      // This is true only for a kill that came after the new settings were written while the old
      // folder still existed, which means the kill fell inside the removal.
      killed_with_new_settings |= *stored == new_dir() && fs::exists(old_dir());
    }
  }
  // More than ten interrupted runs are needed over all call kinds, so a run where no kill takes
  // effect cannot pass quietly.
  EXPECT_GT(points, 10);
  EXPECT_TRUE(killed_with_new_settings) << "no kill point fell into the removal of the old folder";
}

TEST_F(InstallMove, AnOldFolderThatCannotBeRemovedLeavesTheSettingsOnTheCompleteCopy) {
  set_up_installation();
  testing::give_to_nobody(root_.path());
  // Its sub-folders can be emptied, but nothing directly in it can go.
  fs::permissions(old_dir(), fs::perms::owner_read | fs::perms::owner_exec);
  // The result comes back as an optional, which is checked for a value before it is read.
  auto answer = testing::run_as_nobody([&] {
    auto outcome = invoke("save_install_path", {{"installPath", new_dir().string()}});
    return outcome.ok ? std::string("ok") : outcome.value.get<std::string>();
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "Permission denied (os error 13)");
  // The copy and the settings write succeed before the removal fails. The error is returned, yet
  // the settings already name the complete new folder.
  EXPECT_EQ(read_file(config()), testing::settings_text(new_dir().string()));
  EXPECT_TRUE(complete(new_dir()));
  ASSERT_FALSE(log_messages().empty());
  EXPECT_EQ(log_messages().back(),
            "save_install_path remove old install dir error old_path=" + old_dir().string() +
                " new_path=" + new_dir().string() + " error=Permission denied (os error 13)");
}

}  // namespace
}  // namespace pallund
