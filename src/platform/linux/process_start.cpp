#include "platform/process_start.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/os_error.hpp"

namespace pallund::platform {
namespace {

std::string error_text(int code) {
  return io_error_text(std::error_code(code, std::system_category()));
}

// posix_spawn's actions and attributes, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

// posix_spawn rather than fork: it copies no page tables of a launcher that may hold tens of
// megabytes (a fork makes every page it has copy-on-write, and each later write to one faults),
// and it reports a failed chdir or exec as its result. The program gets a session of its own, so
// it outlives the launcher; a thread of its own reaps it whenever it ends.
Status start_detached(const StartRequest& request) {
  std::vector<std::string> words{request.program};
  words.insert(words.end(), request.args.begin(), request.args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  if (!request.working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, request.working_dir.c_str());
  }
  pid_t child = 0;
  const int error = ::posix_spawn(&child, request.program.c_str(), &setup.actions,
                                  &setup.attributes, argv.data(), environ);
  if (error != 0) return fail(error_text(error));
  std::thread([child] {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace pallund::platform
