// The long commands under a real process limit (RLIMIT_NPROC) that lets few or no further threads
// start: they finish their work with fewer threads, or on their own, and never abort.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "client/download/download_client.hpp"
#include "client/verify/verify_install.hpp"
#include "support/client_fixture.hpp"

namespace pallund::testing {
namespace {

// A user of its own for this test binary: no other process counts against its limit.
uid_t lone_user() {
  static const auto user = static_cast<uid_t>(3000000 + ::getpid());  // the parent's, in children
  return user;
}

// What `body` returns, run in a child process as the lone user, which may have at most `tasks`
// processes and threads at once (itself included); none when the child died.
std::optional<std::string> run_limited(rlim_t tasks, const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    const uid_t user = lone_user();
    const rlimit limit{tasks, tasks};
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
        ::setresuid(user, user, user) != 0 || ::setrlimit(RLIMIT_NPROC, &limit) != 0) {
      ::_exit(3);
    }
    const std::string text = body();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t written = ::write(pipe_fds[1], text.data() + done, text.size() - done);
      if (written <= 0) ::_exit(4);
      done += static_cast<std::size_t>(written);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

class ThreadLimit : public ClientTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "a user of its own needs root";
    // The stand-in's CA where the lone user can read it, and the whole profile its own.
    fs::copy_file(standin_.ca(), root_.path() / "ca.pem");
    transfer_ = transfer();
    transfer_.extra_ca_file = (root_.path() / "ca.pem").string();
    fs::create_directories(root_.path() / "programdata");
    fs::create_directories(root_.path() / "data");
    fs::create_directories(root_.path() / "cache");
  }
  void hand_over() const {
    const uid_t user = lone_user();
    (void)::lchown(root_.path().c_str(), user, user);
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
      (void)::lchown(entry.path().c_str(), user, user);
    }
  }

  client::TransferSettings transfer_;
};

TEST_F(ThreadLimit, ADownloadInstallsWithWhateverThreadsItGets) {
  for (rlim_t tasks : {rlim_t{1}, rlim_t{2}, rlim_t{3}}) {
    fs::remove_all(install_dir());
    hand_over();
    auto answer = run_limited(tasks, [&] {
      auto version =
          client::download_client(*app_, transfer_, manifest_url(), install_dir(), "progress");
      return version ? "ok " + *version : "err " + version.error();
    });
    ASSERT_TRUE(answer.has_value()) << tasks << " tasks: the download died";
    EXPECT_EQ(*answer, "ok 1.0.0") << tasks;
    EXPECT_EQ(read_file(fs::path(install_dir()) / "version.json"), "{\n  \"version\": \"1.0.0\"\n}")
        << tasks;
  }
  EXPECT_TRUE(temp_leftovers().empty());
}

TEST_F(ThreadLimit, AVerificationChecksEveryFileWithWhateverThreadsItGets) {
  ASSERT_TRUE(download(manifest_url()).ok);
  // One file differs, so that the verification resets the version instead of starting the game.
  write_file(fs::path(install_dir()) / "Multi Theft Auto.exe", "changed");
  auto unlimited = verify(checksum_url());
  ASSERT_TRUE(unlimited.ok) << unlimited.value;
  const std::size_t listed = unlimited.value["results"].size();
  ASSERT_GT(listed, 1u);
  for (rlim_t tasks : {rlim_t{1}, rlim_t{2}, rlim_t{3}}) {
    hand_over();
    auto answer = run_limited(tasks, [&] {
      auto result = client::verify_install_checksums(*app_, transfer_, checksum_url(),
                                                     install_dir(), "progress");
      if (!result) return "err " + result.error();
      std::size_t ok = 0, mismatch = 0;
      for (const auto& entry : Json::parse("[" + *result->records + "]")) {
        ok += entry["status"] == "Ok" ? 1u : 0u;
        mismatch += entry["status"] == "Mismatch" ? 1u : 0u;
      }
      return std::to_string(ok) + " ok " + std::to_string(mismatch) + " mismatch";
    });
    ASSERT_TRUE(answer.has_value()) << tasks << " tasks: the verification died";
    EXPECT_EQ(*answer, std::to_string(listed - 1) + " ok 1 mismatch") << tasks;
  }
}

}  // namespace
}  // namespace pallund::testing
