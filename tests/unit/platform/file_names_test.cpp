// When the system takes two names for one entry: the key agrees with the file system itself, and
// the volume's allocation unit is known.
#include "platform/file_names.hpp"

#include <gtest/gtest.h>

#include "platform/disk_space.hpp"
#include "platform/path_encoding.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

TEST(PlatformFileNames, TheKeyOfTwoNamesAgreesWithTheFileSystem) {
  for (const auto& c : system::expected().name_cases) {
    EXPECT_EQ(platform::same_name_key(c.a) == platform::same_name_key(c.b), c.same)
        << c.a << " / " << c.b;
    TempDir dir;
    write_file(dir.path() / platform::path_from_utf8(c.a), "x");
    EXPECT_EQ(fs::exists(dir.path() / platform::path_from_utf8(c.b)), c.same)
        << c.a << " / " << c.b;
  }
}

TEST(PlatformFileNames, TheAllocationUnitOfAFolder) {
  TempDir dir;
  auto unit = platform::allocation_unit(dir.path());
  ASSERT_TRUE(unit) << unit.error().message();
  EXPECT_GE(*unit, 512u);
  EXPECT_EQ(*unit & (*unit - 1), 0u);  // a power of two
  EXPECT_FALSE(platform::allocation_unit(dir.path() / "missing"));
}

}  // namespace
}  // namespace pallund::testing
