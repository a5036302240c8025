// Contract of starting other programs, detached and never waited for, and of ending at once.
#include "platform/process_start.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/os_error.hpp"
#include "platform/process_exit.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

struct Record {
  // The fields follow the order of the lines the recording program writes.
  std::string go;  // "go" when the program found the go-ahead, so its starter had not waited
  fs::path folder;
  std::vector<std::string> args;
};

// Gives the program its go-ahead and waits for its record and for its end.
std::optional<Record> finish(const system::RecordingProgram& program) {
  // The go-ahead file releases the program. The wait allows up to 600 × 50 ms = 30 s for the
  // record, which appears only whole, after the script's mv.
  write_file(program.go, "");
  for (int i = 0; i < 600 && !fs::exists(program.record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::istringstream in(read_file(program.record));
  Record record;
  std::string pid, folder;
  // Fewer than three lines means the record is not usable.
  if (!std::getline(in, record.go) || !std::getline(in, pid) || !std::getline(in, folder)) {
    return std::nullopt;
  }
  record.folder = folder;
  // Every remaining line is one argument, so an empty argument is kept as an empty string.
  for (std::string arg; std::getline(in, arg);) record.args.push_back(arg);
  // Waits for the program to end before the test's temporary folder goes away.
  system::wait_for_exit(std::stol(pid));
  return record;
}

// A space inside one argument and an empty argument check that each arrives as exactly one
// argument.
const std::vector<std::string> kArgs{"launcher", "two words", ""};

TEST(PlatformProcessStart, DetachedProgramsGetTheirArgumentsAndWorkingFolder) {
  TempDir dir;
  const fs::path work = dir.path() / "work";
  fs::create_directories(work);
  const auto program = system::make_recording_program(dir.path(), true);
  auto started = platform::start_detached({program.program.string(), kArgs, work.string()});
  ASSERT_TRUE(started) << started.error();
  auto record = finish(program);
  ASSERT_TRUE(record.has_value()) << "no record";
  // finish writes `go` only after start_detached has returned. A start that waited for the program
  // would have left the script to time out and record "no-go".
  EXPECT_EQ(record->go, "go") << "the start waited for the program";
  // Compared with the canonical path because the script reports its folder with links resolved.
  EXPECT_EQ(record->folder, fs::canonical(work));
  EXPECT_EQ(record->args, kArgs);
}

TEST(PlatformProcessStart, TheGameStartsLikeADetachedProgram) {
  TempDir dir;
  const auto program = system::make_recording_program(dir.path(), true);
  auto started =
      platform::start_elevated({program.program.string(), {"launcher"}, dir.path().string()});
  ASSERT_TRUE(started) << started.error();
  auto record = finish(program);
  ASSERT_TRUE(record.has_value()) << "no record";
  EXPECT_EQ(record->go, "go");
  EXPECT_EQ(record->folder, fs::canonical(dir.path()));
  EXPECT_EQ(record->args, std::vector<std::string>{"launcher"});
}

TEST(PlatformProcessStart, AnUpdatePackageStartsInItsPassiveMode) {
  TempDir dir;
  // The package is not executable, and on Linux installer_args is empty, so the program must be
  // started with no arguments.
  const auto program = system::make_recording_program(dir.path(), false);
  auto started = platform::start_installer(program.program);
  ASSERT_TRUE(started) << started.error();
  auto record = finish(program);
  ASSERT_TRUE(record.has_value()) << "no record";
  EXPECT_EQ(record->go, "go");
  EXPECT_EQ(record->args, system::expected().installer_args);
}

TEST(PlatformProcessStart, FailuresAreTheSystemsTexts) {
  TempDir dir;
  const auto& expected = system::expected();
  write_file(dir.path() / "plain.txt", "not a program");
  const auto program = system::make_recording_program(dir.path(), true);
  // Missing program, plain text file and missing working folder. Each must fail with io_error_text
  // of the system's code for that case.
  const std::pair<platform::StartRequest, std::error_code> cases[] = {
      {{(dir.path() / "missing.exe").string(), {}, ""}, expected.start_missing},
      {{(dir.path() / "plain.txt").string(), {}, ""}, expected.start_not_program},
      {{program.program.string(), {}, (dir.path() / "missing").string()},
       expected.start_bad_folder},
  };
  for (const auto& [request, code] : cases) {
    auto started = platform::start_detached(request);
    ASSERT_FALSE(started) << request.program;
    EXPECT_EQ(started.error(), platform::io_error_text(code)) << request.program;
  }
  // No start succeeded, so no record may exist.
  EXPECT_FALSE(fs::exists(program.record));
}

TEST(PlatformProcessExitDeathTest, TheProcessEndsAtOnceWithTheCode) {
  // The threadsafe style runs the statement in a freshly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The atexit handler would print to stderr, and "^$" demands empty stderr. So exit_immediately
  // must skip exit handlers and exit with code 3.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("exit handlers ran", stderr); });
        platform::exit_immediately(3);
      },
      ::testing::ExitedWithCode(3), "^$");
}

}  // namespace
}  // namespace pallund::testing
