// The free space of a volume, as a contract: every system's implementation passes these tests
// with its own row of expectations.
#include "platform/disk_space.hpp"

#include <gtest/gtest.h>

#include "platform/platform_facts.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

struct DiskSpaceContract {
  std::string os;
  std::error_code missing;     // a path that does not exist
  std::error_code not_folder;  // a path that names a file
};

const DiskSpaceContract& contract() {
  static const DiskSpaceContract kContracts[] = {
      {"linux", std::error_code(ENOENT, std::system_category()),
       std::error_code(ENOTDIR, std::system_category())},
      // ERROR_PATH_NOT_FOUND and ERROR_DIRECTORY.
      {"windows", std::error_code(3, std::system_category()),
       std::error_code(267, std::system_category())},
  };
  for (const auto& row : kContracts) {
    if (row.os == platform::platform_facts().os) return row;
  }
  throw std::runtime_error("no disk-space contract for " + platform::platform_facts().os);
}

TEST(FreeSpace, AFolderGivesWhatItsVolumeCanStillTakeOtherPathsFail) {
  TempDir dir;
  auto free = platform::free_space(dir.path());
  ASSERT_TRUE(free) << free.error().message();
  const auto volume = fs::space(dir.path());
  EXPECT_GT(*free, 0u);
  EXPECT_LE(*free, volume.capacity);

  auto missing = platform::free_space(dir.path() / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), contract().missing);
  write_file(dir.path() / "file.txt", "x");
  auto file = platform::free_space(dir.path() / "file.txt");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), contract().not_folder);
}

}  // namespace
}  // namespace pallund::testing
