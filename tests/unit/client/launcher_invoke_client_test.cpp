// The client commands through the launcher-invoke tool, as a separate process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

// Holds what one run of the tool printed: each stdout line parsed as JSON, and the exit code.
struct ToolRun {
  std::vector<Json> lines;
  int exit_code = -1;  // -1: it did not end by itself (a crash at exit, say)
};

ToolRun run_tool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  // If popen fails, the run has no lines and exit_code stays -1.
  if (!pipe) return run;
  char buffer[65536];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.lines.push_back(Json::parse(buffer));
  const int status = ::pclose(pipe);
  // Only a normal exit fills exit_code; death by a signal leaves -1.
  if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  // Each inner single quote becomes '\'' (close the quote, an escaped quote, reopen), so the shell
  // passes the text unchanged; it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class LauncherInvokeClient : public ClientTest {
 protected:
  // The tool, trusting the stand-in's CA as the test builds' bridge does.
  std::string invoke_command() const {
    return std::string(LAUNCHER_INVOKE_PATH) + " --ca-file " + quoted(standin_.ca());
  }
};

TEST_F(LauncherInvokeClient, InstallsThroughTheToolAndPrintsEventsThenTheReply) {
  const Json args{{"manifestUrl", manifest_url()},
                  {"targetDir", install_dir()},
                  {"eventName", "client:progress"}};
  // The tool prints the events named by eventName, one per line, and then the reply as its last
  // line.
  auto [lines, exit_code] = run_tool(invoke_command() + " download_client " + quoted(args.dump()));
  EXPECT_EQ(exit_code, 0);
  // At least four lines: the first status event, some progress, the done event, and the reply.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(
      lines.front().dump(),
      R"({"event":"client:progress","payload":{"type":"status","message":"latest.json letöltése..."}})");
  EXPECT_EQ(lines[lines.size() - 2]["payload"]["type"], "done");
  EXPECT_EQ(lines.back(), Json({{"ok", "1.0.0"}}));
  // The written version.json holds only the version, with two-space indentation.
  EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \"1.0.0\"\n}");
  EXPECT_TRUE(temp_leftovers().empty());
}

// A download killed mid-body (the window closed, the process ended) leaves no temporary file.
TEST_F(LauncherInvokeClient, AKillMidDownloadLeavesNothingInTheTemporaryFolder) {
  // Slowing the package to 200000 bytes per second keeps the body downloading long enough to kill
  // it.
  standin_.set_faults({{"/files/pallund-client.zip", {{"bytesPerSecond", 200000}}}});
  const std::string args = Json{
      {"manifestUrl", manifest_url()},
      {"targetDir", install_dir()},
      {"eventName",
       "client:progress"}}.dump();
  const std::string ca = standin_.ca();
  int out[2];
  // O_CLOEXEC keeps the pipe ends out of the exec'd tool, except the write end that dup2 copies
  // onto stdout, because dup2's copy does not carry the flag.
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execl(LAUNCHER_INVOKE_PATH, "launcher-invoke", "--ca-file", ca.c_str(), "download_client",
            args.c_str(), nullptr);
    // Reached only if execl fails; _exit leaves without running the forked copy's exit handlers.
    _exit(127);
  }
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  bool downloading = false;
  char line[65536];
  // Reads events until the first one of type download, so the kill lands after the body has begun.
  while (!downloading && std::fgets(line, sizeof line, lines)) {
    downloading = Json::parse(line)["payload"]["type"] == "download";
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::fclose(lines);
  // The child is reaped before this check so a failed assertion leaves no running tool behind.
  ASSERT_TRUE(downloading) << "the download never began";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(temp_leftovers(), std::vector<std::string>{});
  // The install folder does not exist yet, so nothing is written there while the body downloads.
  EXPECT_FALSE(fs::exists(install_dir()));
}

// Root ignores permissions, so the tool runs as "nobody" against a folder it may not write.
TEST_F(LauncherInvokeClient, AFolderThatMayNotBeWrittenGivesAccessDenied) {
  // setpriv is what drops the tool to uid and gid 65534.
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  ::chmod(root_.path().c_str(), 0755);
  for (const char* shared : {"data", "programdata", "tmp", "home"}) {
    fs::create_directories(root_.path() / shared);
    ::chmod((root_.path() / shared).c_str(), 0777);
  }
  fs::create_directories(install_dir());
  const Json args{{"manifestUrl", fixture_manifest("hostile")},
                  {"targetDir", install_dir()},
                  {"eventName", "client:progress"}};
  auto [lines, exit_code] =
      run_tool("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " + invoke_command() +
               " download_client " + quoted(args.dump()));
  // The reply is err ACCESS_DENIED with exit code 1, and the event just before it is an error
  // event with the same code as its message.
  EXPECT_EQ(exit_code, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), Json({{"err", "ACCESS_DENIED"}}));
  EXPECT_EQ(lines[lines.size() - 2]["payload"],
            Json({{"type", "error"}, {"message", "ACCESS_DENIED"}}));
  // The tool writes to the same log that log_messages reads.
  EXPECT_EQ(log_messages().back(), "download_client return error error=ACCESS_DENIED");
  EXPECT_TRUE(temp_leftovers().empty());
}

}  // namespace
}  // namespace pallund::testing
