#include "platform/process_start.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/os_error.hpp"

namespace pallund::platform {
namespace {

std::string error_text(int code) {
  return io_error_text(std::error_code(code, std::system_category()));
}

// Only async-signal-safe calls between fork and exec: the launcher has other threads.
[[noreturn]] void start_grandchild(const StartRequest& request, char* const* argv, int report) {
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
  if (!request.working_dir.empty() && ::chdir(request.working_dir.c_str()) != 0) {
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    _exit(127);
  }
  ::execv(request.program.c_str(), argv);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

// Two forks: the program is adopted by init at once, so the launcher never has to reap it and
// its own exit does not take the program with it.
Status start_detached(const StartRequest& request) {
  std::vector<std::string> words{request.program};
  words.insert(words.end(), request.args.begin(), request.args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(error_text(errno));
  const pid_t middle = ::fork();
  if (middle < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(error_text(error));
  }
  if (middle == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t child = ::fork();
    if (child < 0) {
      const int error = errno;
      (void)!::write(report[1], &error, sizeof error);
      _exit(127);
    }
    if (child == 0) start_grandchild(request, argv.data(), report[1]);
    _exit(0);
  }
  ::close(report[1]);
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec; otherwise it carries the errno of the failed step.
  int child_error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &child_error, sizeof child_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof child_error)) return fail(error_text(child_error));
  return {};
}

}  // namespace pallund::platform
