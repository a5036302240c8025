#pragma once
// Runs code under test as the unprivileged user "nobody", since root ignores file permissions.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pallund::testing {

constexpr uid_t kNobody = 65534;

// Hands the tree to nobody (links themselves included) so that only the faults a test makes bite.
inline void give_to_nobody(const std::filesystem::path& root) {
  if (::geteuid() != 0) return;
  std::error_code ignored;
  (void)::lchown(root.c_str(), kNobody, kNobody);
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    (void)::lchown(it->path().c_str(), kNobody, kNobody);
  }
}

// The text `body` returns, computed in a child process running as nobody (or directly when the
// tests already run unprivileged); none when the child could not run or died.
inline std::optional<std::string> run_as_nobody(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(3);
    }
    const std::string text = body();
    size_t done = 0;
    while (done < text.size()) {
      ssize_t written = ::write(pipe_fds[1], text.data() + done, text.size() - done);
      if (written <= 0) ::_exit(4);
      done += static_cast<size_t>(written);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace pallund::testing
