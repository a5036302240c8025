#include "platform/process_start.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <thread>

#include "platform/named_thread.hpp"
#include "platform/opener.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

bool wait_for_file(const fs::path& path) {
  for (int i = 0; i < 100 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fs::exists(path);
}

TEST(StartDetachedTest, StartsInTheWorkingFolderWithItsArgumentsWithoutWaiting) {
  TempDir dir;
  const auto started = std::chrono::steady_clock::now();
  auto result = platform::start_detached(
      {"/bin/sh", {"-c", "sleep 1; printf '%s' \"$0\" > out.txt", "launcher"}, dir.path()});
  ASSERT_TRUE(result) << result.error();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
  ASSERT_TRUE(wait_for_file(dir.path() / "out.txt"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(read_file(dir.path() / "out.txt"), "launcher");
}

TEST(StartDetachedTest, FailuresAreTheSystemsTexts) {
  TempDir dir;
  auto missing = platform::start_detached({(dir.path() / "nope.exe").string(), {}, ""});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

  write_file(dir.path() / "plain.txt", "not a program");
  auto not_executable = platform::start_detached({(dir.path() / "plain.txt").string(), {}, ""});
  ASSERT_FALSE(not_executable);
  EXPECT_EQ(not_executable.error(), "Permission denied (os error 13)");

  auto bad_dir = platform::start_detached({"/bin/true", {}, (dir.path() / "missing").string()});
  ASSERT_FALSE(bad_dir);
  EXPECT_EQ(bad_dir.error(), "No such file or directory (os error 2)");
}

TEST(NamedThreadTest, RunsTheBodyOnANamedThreadWithTheStackAndWaits) {
  char name[16] = {};
  size_t stack = 0;
  bool other_thread = false;
  const auto caller = std::this_thread::get_id();
  auto result = platform::run_on_named_thread("pallund-context", 8 * 1024 * 1024, [&] {
    pthread_getname_np(pthread_self(), name, sizeof name);
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    other_thread = std::this_thread::get_id() != caller;
  });
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(other_thread);
  EXPECT_STREQ(name, "pallund-context");
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(NamedThreadTest, AStackTheSystemRefusesFailsWithItsText) {
  bool ran = false;
  auto result = platform::run_on_named_thread("x", 1, [&] { ran = true; });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Invalid argument (os error 22)");
  EXPECT_FALSE(ran);
}

TEST(OpenerTest, AnAddressWithoutAHandlerFailsWithTheSystemsText) {
  auto result = platform::open_with_default_handler("pallund-no-such-scheme://x");
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
}

}  // namespace
}  // namespace pallund::testing
