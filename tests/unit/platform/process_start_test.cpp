#include "platform/process_start.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/named_thread.hpp"
#include "platform/opener.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

// The program cannot end before the test lets it: it waits to read from `gate` first. A
// start_detached that waited for the program would therefore never come back.
TEST(StartDetachedTest, StartsInTheWorkingFolderWithItsArgumentsWithoutWaiting) {
  TempDir dir;
  const fs::path gate = dir.path() / "gate";
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  auto result = platform::start_detached(
      {"/bin/sh",
       {"-c", "cat gate > /dev/null; printf '%s' \"$0\" > out.tmp && mv out.tmp out.txt",
        "launcher"},
       dir.path()});
  ASSERT_TRUE(result) << result.error();
  std::ofstream(gate) << "go\n";
  ASSERT_TRUE(eventually([&] { return fs::exists(dir.path() / "out.txt"); }));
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
