// Contract of the probe files that tell whether a folder can be written.
#include "platform/probe_file.hpp"

#include <gtest/gtest.h>

#include "platform/os_error.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

using platform::ProbeStep;

TEST(PlatformProbeFile, ProbesLeaveNothingBehind) {
  TempDir dir;
  // Each probe must remove what it made, so the folder is empty after both succeed.
  ASSERT_TRUE(platform::create_and_discard_new_file(dir.path() / ".probe"));
  ASSERT_TRUE(platform::write_and_discard_file(dir.path() / ".write", "test"));
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // Writing replaces a file of the name, and then it is gone too.
  write_file(dir.path() / ".write", "older content");
  ASSERT_TRUE(platform::write_and_discard_file(dir.path() / ".write", "test"));
  EXPECT_FALSE(fs::exists(dir.path() / ".write"));
}

TEST(PlatformProbeFile, ANewFileProbeNeverTakesAnExistingName) {
  TempDir dir;
  const auto& expected = system::expected();
  write_file(dir.path() / ".probe", "left");
  // An existing name must fail with name_taken (EEXIST here) and leave the existing content "left"
  // untouched.
  auto taken = platform::create_and_discard_new_file(dir.path() / ".probe");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), expected.name_taken);
  EXPECT_EQ(read_file(dir.path() / ".probe"), "left");

  // Missing parent folder: both probes report missing_folder. The write probe marks the Create
  // step, meaning it failed before writing anything.
  auto missing = platform::create_and_discard_new_file(dir.path() / "missing" / ".probe");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), expected.missing_folder);
  auto write_missing = platform::write_and_discard_file(dir.path() / "missing" / ".w", "test");
  ASSERT_FALSE(write_missing);
  EXPECT_EQ(write_missing.error().step, ProbeStep::Create);
  EXPECT_EQ(write_missing.error().error, expected.missing_folder);
}

TEST(PlatformProbeFile, ProbesNeverGoThroughALink) {
  if (auto reason = system::links_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  write_file(dir.path() / "victim.txt", "victim");
  // `.write` links to an existing file and `.probe` links to a target that does not exist. Neither
  // probe may follow its link: the victim keeps "victim" and "nowhere" is never created.
  system::make_link(dir.path() / "victim.txt", dir.path() / ".write");
  system::make_link(dir.path() / "nowhere", dir.path() / ".probe");
  auto through = platform::write_and_discard_file(dir.path() / ".write", "test");
  ASSERT_FALSE(through);
  EXPECT_EQ(through.error().step, ProbeStep::Create);
  EXPECT_EQ(read_file(dir.path() / "victim.txt"), "victim");
  auto dangling = platform::create_and_discard_new_file(dir.path() / ".probe");
  ASSERT_FALSE(dangling);
  EXPECT_EQ(dangling.error(), system::expected().name_taken);
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

TEST(PlatformProbeFile, AFolderWithoutWriteAccessIsRefusedAsAccessDenied) {
  if (auto reason = system::unprivileged_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  const fs::path locked = dir.path() / "locked";
  fs::create_directories(locked);
  // The tree goes to the other user first, so only the write refusal on `locked` can make the
  // probes fail there.
  system::hand_over(dir.path());
  system::deny_writes(locked);
  auto answers = system::run_unprivileged([&] {
    auto created = platform::create_and_discard_new_file(locked / ".probe");
    auto written = platform::write_and_discard_file(locked / ".write", "test");
    // Both verdicts are joined into one string so that a single expectation checks both probes
    // across the process boundary.
    return std::string(!created && platform::is_permission_denied(created.error()) ? "denied"
                                                                                   : "?") +
           (!written && written.error().step == ProbeStep::Create &&
                    platform::is_permission_denied(written.error().error)
                ? " denied"
                : " ?");
  });
  ASSERT_TRUE(answers.has_value());
  EXPECT_EQ(*answers, "denied denied");
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST(PlatformProbeFile, AFailedWriteLeavesTheProbeFile) {
  TempDir dir;
  const fs::path probe = dir.path() / ".write";
  // In the child, creating the file succeeds but writing data fails. The answer must name the
  // Write step and end with the system text's " (os error N)". The file created before the failed
  // write is left behind. If the child cannot be set up, the test skips.
  auto outcome = system::run_where_writes_fail([&] {
    auto written = platform::write_and_discard_file(probe, "test");
    if (written) return std::string("written");
    return std::string(written.error().step == ProbeStep::Write ? "write " : "create ") +
           platform::io_error_text(written.error().error);
  });
  if (!outcome) GTEST_SKIP() << "this system cannot make file writes fail";
  EXPECT_TRUE(outcome->starts_with("write ")) << *outcome;
  EXPECT_TRUE(outcome->ends_with(")")) << *outcome;
  EXPECT_TRUE(fs::exists(probe));
}

}  // namespace
}  // namespace pallund::testing
