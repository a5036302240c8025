// One long command per install folder: two launcher processes (launcher-invoke) at once, threads of
// one process, every name of one folder, and a holder killed while it holds the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "launcher/folders/install_lock.hpp"
#include "support/client_fixture.hpp"
#include "support/install_move.hpp"

namespace pallund::testing {
namespace {

const std::string kBusy = folders::kInstallFolderBusyText;

// A launcher-invoke process whose output lines the test reads as they come.
class ToolProcess {
 public:
  ToolProcess(const std::string& ca, const std::string& name, const Json& args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    const std::string text = args.dump();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::execl(LAUNCHER_INVOKE_PATH, "launcher-invoke", "--ca-file", ca.c_str(), name.c_str(),
              text.c_str(), nullptr);
      _exit(127);
    }
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
  }
  ~ToolProcess() {
    if (pid_ > 0) kill();
  }
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Reads lines until one holds `wanted`; false when the output ends first.
  bool read_until(const std::function<bool(const Json&)>& wanted) {
    char line[65536];
    while (out_ != nullptr && std::fgets(line, sizeof line, out_)) {
      lines.push_back(Json::parse(line));
      if (wanted(lines.back())) return true;
    }
    return false;
  }
  // The rest of the output and the exit code.
  int finish() {
    (void)read_until([](const Json&) { return false; });
    return wait();
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    (void)wait();
  }

  std::vector<Json> lines;

 private:
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

bool is_event(const Json& line, const std::string& type) {
  return line.contains("payload") && line["payload"].value("type", "") == type;
}

class InstallLock : public ClientTest {
 protected:
  // The package comes slowly: the first command is still at work when the second one starts.
  void slow_package() {
    standin_.set_faults({{"/files/pallund-client.zip", {{"bytesPerSecond", 400000}}}});
  }
  Json download_args(const std::string& folder) const {
    return {
        {"manifestUrl", manifest_url()}, {"targetDir", folder}, {"eventName", "client:progress"}};
  }
  // A download running in another process, past its first received piece.
  std::unique_ptr<ToolProcess> download_under_way() {
    auto process = std::make_unique<ToolProcess>(standin_.ca(), "download_client",
                                                 download_args(install_dir()));
    EXPECT_TRUE(process->read_until([](const Json& line) { return is_event(line, "download"); }))
        << "the download never began";
    return process;
  }
  // The second command, in a process of its own, to its end.
  std::vector<Json> run(const std::string& name, const Json& args, int expected_exit) {
    ToolProcess process(standin_.ca(), name, args);
    EXPECT_EQ(process.finish(), expected_exit) << name;
    return process.lines;
  }
  fs::path config() const { return app_data() / "launcher_config.json"; }
};

TEST_F(InstallLock, ASecondDownloadIntoTheFolderFailsAtOnceAndTheFirstInstallsWhole) {
  slow_package();
  auto first = download_under_way();
  const auto second = run("download_client", download_args(install_dir()), 1);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0]["payload"], Json({{"type", "error"}, {"message", kBusy}}));
  EXPECT_EQ(second[1], Json({{"err", kBusy}}));
  EXPECT_EQ(first->finish(), 0);
  EXPECT_EQ(first->lines.back(), Json({{"ok", "1.0.0"}}));
  std::size_t extracted = 0;
  for (const auto& line : first->lines) extracted += is_event(line, "extract") ? 1u : 0u;
  EXPECT_EQ(extracted, 40u);
  EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \"1.0.0\"\n}");
  EXPECT_EQ(log_messages(),
            std::vector<std::string>{"download_client return error error=" + kBusy});

  // Once the first has ended the folder is free again.
  standin_.reset();
  EXPECT_EQ(run("download_client", download_args(install_dir()), 0).back(),
            Json({{"ok", "1.0.0"}}));
  EXPECT_TRUE(temp_leftovers().empty());
}

TEST_F(InstallLock, AKilledHolderLeavesTheFolderFree) {
  slow_package();
  download_under_way()->kill();
  standin_.reset();
  EXPECT_EQ(run("download_client", download_args(install_dir()), 0).back(),
            Json({{"ok", "1.0.0"}}));
}

TEST_F(InstallLock, AnUninstallDuringADownloadFailsAndRemovesNothing) {
  write_file(config(), settings_text(install_dir()));
  slow_package();
  auto download = download_under_way();
  for (bool delete_user_data : {true, false}) {
    const auto uninstall = run("uninstall_client", {{"deleteUserData", delete_user_data}}, 1);
    EXPECT_EQ(uninstall.back(), Json({{"err", kBusy}}));
  }
  EXPECT_EQ(download->finish(), 0);
  EXPECT_EQ(download->lines.back(), Json({{"ok", "1.0.0"}}));
  EXPECT_TRUE(fs::exists(fs::path(install_dir()) / "version.json"));
  const std::string line =
      "uninstall_client lock install path error path=" + install_dir() + " error=" + kBusy;
  EXPECT_EQ(log_messages(), (std::vector<std::string>{line, line}));
  EXPECT_FALSE(fs::exists(app_cache())) << "no keep folder was made";
}

TEST_F(InstallLock, AMoveDuringAVerificationFailsAndMovesNothing) {
  ASSERT_TRUE(download(manifest_url()).ok);
  write_file(config(), settings_text(install_dir()));
  // Long enough that the move's own process, slow to start under a sanitizer on a busy machine,
  // meets the verification still at work.
  standin_.set_faults({{"/data/checksum.json", {{"delayMs", 8000}}}});
  ToolProcess verification(standin_.ca(), "verify_install_checksums",
                           {{"checksumJsonUrl", checksum_url()},
                            {"installPath", install_dir()},
                            {"eventName", "client:checksum_progress"}});
  ASSERT_TRUE(verification.read_until([](const Json& line) { return is_event(line, "status"); }));
  const fs::path elsewhere = root_.path() / "elsewhere" / "Pallund";
  const auto move = run("save_install_path", {{"installPath", elsewhere.string()}}, 1);
  EXPECT_EQ(move.back(), Json({{"err", kBusy}}));
  EXPECT_EQ(verification.finish(), 0);
  EXPECT_TRUE(verification.lines.back().contains("ok")) << verification.lines.back();
  EXPECT_EQ(read_file(config()), settings_text(install_dir()));
  EXPECT_FALSE(fs::exists(elsewhere.parent_path()));
  EXPECT_TRUE(fs::exists(fs::path(install_dir()) / "version.json"));
  EXPECT_EQ(log_messages().front(),
            "save_install_path move install dir error old_path=" + install_dir() +
                " new_path=" + elsewhere.string() + " error=" + kBusy);
}

// The lock of another thread of this process, taken under any name of the folder, holds every
// command off; once dropped, the command runs.
TEST_F(InstallLock, ThreadsOfOneProcessAndEveryNameOfTheFolderShareOneLock) {
  const fs::path install = install_dir();
  fs::create_directories(install);
  fs::create_directory_symlink(install, root_.path() / "link");
  write_file(config(), settings_text(install.string()));
  const fs::path names[] = {install, install / "", install / "." / "", root_.path() / "link",
                            root_.path() / "x" / ".." / "Pallund"};
  const std::function<shell::InvokeOutcome()> commands[] = {
      [&] { return download(fixture_manifest("dirs-only")); },
      [&] { return verify(checksum_url()); },
      [&] {
        return invoke("uninstall_client", {{"deleteUserData", false}});
      },
      [&] {
        return invoke("save_install_path", {{"installPath", (root_.path() / "b").string()}});
      },
  };
  for (const auto& name : names) {
    auto held = folders::lock_install_folders(*app_, {name});
    ASSERT_TRUE(held) << held.error();
    for (const auto& command : commands) {
      auto outcome = command();
      EXPECT_FALSE(outcome.ok) << name;
      EXPECT_EQ(outcome.value, kBusy) << name;
    }
  }
  EXPECT_TRUE(fs::is_empty(install));
  EXPECT_FALSE(fs::exists(root_.path() / "b"));
  EXPECT_TRUE(download(fixture_manifest("dirs-only")).ok);
}

}  // namespace
}  // namespace pallund::testing
