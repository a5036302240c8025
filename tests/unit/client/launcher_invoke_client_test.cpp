// The client commands through the launcher-invoke tool, as a separate process.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

using LauncherInvokeClient = ClientTest;

struct ToolRun {
  std::vector<Json> lines;
  int exit_code = -1;  // -1: it did not end by itself (a crash at exit, say)
};

ToolRun run_tool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[65536];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.lines.push_back(Json::parse(buffer));
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST_F(LauncherInvokeClient, InstallsThroughTheToolAndPrintsEventsThenTheReply) {
  const Json args{{"manifestUrl", manifest_url()},
                  {"targetDir", install_dir()},
                  {"eventName", "client:progress"}};
  auto [lines, exit_code] =
      run_tool(std::string(LAUNCHER_INVOKE_PATH) + " download_client " + quoted(args.dump()));
  EXPECT_EQ(exit_code, 0);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(
      lines.front().dump(),
      R"({"event":"client:progress","payload":{"type":"status","message":"latest.json letöltése..."}})");
  EXPECT_EQ(lines[lines.size() - 2]["payload"]["type"], "done");
  EXPECT_EQ(lines.back(), Json({{"ok", "1.0.0"}}));
  EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \"1.0.0\"\n}");
  EXPECT_TRUE(temp_leftovers().empty());
}

// Root ignores permissions, so the tool runs as "nobody" against a folder it may not write.
TEST_F(LauncherInvokeClient, AFolderThatMayNotBeWrittenGivesAccessDenied) {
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
      run_tool("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " +
               std::string(LAUNCHER_INVOKE_PATH) + " download_client " + quoted(args.dump()));
  EXPECT_EQ(exit_code, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), Json({{"err", "ACCESS_DENIED"}}));
  EXPECT_EQ(lines[lines.size() - 2]["payload"],
            Json({{"type", "error"}, {"message", "ACCESS_DENIED"}}));
  EXPECT_EQ(log_messages().back(), "download_client return error error=ACCESS_DENIED");
  EXPECT_TRUE(temp_leftovers().empty());
}

}  // namespace
}  // namespace pallund::testing
