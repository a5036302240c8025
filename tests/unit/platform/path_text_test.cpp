// Contract of comparing path texts as this system reads paths.
#include "platform/path_text.hpp"

#include <gtest/gtest.h>

#include "platform/system.hpp"

namespace pallund::testing {
namespace {

TEST(PlatformPathText, PathTextsCompareByComponents) {
  for (const auto& [a, b, same] : system::expected().path_cases) {
    EXPECT_EQ(platform::same_path_text(a, b), same) << a << " | " << b;
    EXPECT_EQ(platform::same_path_text(b, a), same) << b << " | " << a;
    EXPECT_TRUE(platform::same_path_text(a, a)) << a;
  }
}

}  // namespace
}  // namespace pallund::testing
