// Contract of opening with the system's default handler.
#include "platform/opener.hpp"

#include <gtest/gtest.h>

namespace pallund::testing {
namespace {

TEST(PlatformOpener, AnAddressWithoutAHandlerFailsWithTheSystemsText) {
  auto result = platform::open_with_default_handler("pallund-no-such-scheme://x");
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
}

}  // namespace
}  // namespace pallund::testing
