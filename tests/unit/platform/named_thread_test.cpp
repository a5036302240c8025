// Contract of the short-lived named worker thread.
#include "platform/named_thread.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/system.hpp"

namespace pallund::testing {
namespace {

TEST(PlatformNamedThread, RunsTheBodyOnANamedThreadWithTheStackAndWaits) {
  std::string name;
  size_t stack = 0;
  bool other_thread = false;
  const auto caller = std::this_thread::get_id();
  // The body writes the caller's locals by reference. Reading them afterwards relies on
  // run_on_named_thread having waited for the thread to finish. GE allows the system to round the
  // stack size up.
  auto result = platform::run_on_named_thread("pallund-context", 8 * 1024 * 1024, [&] {
    name = system::current_thread_name();
    stack = system::current_thread_stack_size();
    other_thread = std::this_thread::get_id() != caller;
  });
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(name, "pallund-context");
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(PlatformNamedThread, AStackTheSystemRefusesFailsWithItsText) {
  const auto& refused = system::expected().refused_stack;
  if (!refused) GTEST_SKIP() << "this system rounds every stack size up";
  bool ran = false;
  // On Linux the refused size is 1 byte. The start must fail before the body runs, so `ran` stays
  // false and the error is the system's EINVAL text.
  auto result = platform::run_on_named_thread("x", refused->first, [&] { ran = true; });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), refused->second);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace pallund::testing
