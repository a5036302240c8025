// Contract of the whole-file locks and of the folder identity that names an install folder's lock.
#include "platform/file_lock.hpp"

#include <gtest/gtest.h>

#include "platform/folder_identity.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

using platform::LockWait;

// Two locks of one file exclude each other inside one process too (threads of a launcher).
TEST(PlatformFileLock, ASecondLockOfTheFileIsBusyUntilTheFirstGoes) {
  TempDir dir;
  const fs::path file = dir.path() / "a.lock";
  {
    auto first = platform::lock_file(file, LockWait::Never);
    ASSERT_TRUE(first) << first.error().message();
    auto second = platform::lock_file(file, LockWait::Never);
    ASSERT_FALSE(second);
    EXPECT_TRUE(platform::is_lock_busy(second.error())) << second.error().message();
    auto other = platform::lock_file(dir.path() / "b.lock", LockWait::Never);
    EXPECT_TRUE(other) << "another file is another lock";
  }
  auto again = platform::lock_file(file, LockWait::Never);
  EXPECT_TRUE(again) << again.error().message();
  EXPECT_FALSE(platform::is_lock_busy(std::make_error_code(std::errc::permission_denied)));
}

TEST(PlatformFolderIdentity, EveryNameOfOneFolderGivesOneIdentity) {
  TempDir dir;
  const fs::path folder = dir.path() / "Games" / "Pallund";
  const std::string before = platform::folder_identity(folder);
  fs::create_directories(folder);
  const std::string identity = platform::folder_identity(folder);
  EXPECT_EQ(before, identity) << "a folder not made yet already has its identity";
  for (const fs::path& name :
       {folder / "", folder / ".", dir.path() / "Games" / "x" / ".." / "Pallund",
        dir.path() / "Games" / "." / "Pallund" / ""}) {
    EXPECT_EQ(platform::folder_identity(name), identity) << name;
  }
  EXPECT_NE(platform::folder_identity(dir.path() / "Games" / "Other"), identity);

  // Letter case counts exactly where the file system tells names apart by it.
  const fs::path other_case = dir.path() / "GAMES" / "pallund";
  EXPECT_EQ(platform::folder_identity(other_case) == identity, fs::exists(other_case));

  if (auto why = system::links_unavailable()) GTEST_SKIP() << *why;
  system::make_link(folder, dir.path() / "link");
  EXPECT_EQ(platform::folder_identity(dir.path() / "link"), identity);
}

}  // namespace
}  // namespace pallund::testing
