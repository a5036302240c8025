// The platform contract tests' expectations of Linux.
#include "platform/system.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "folders/unprivileged.hpp"

namespace pallund::testing::system {
namespace {

// Wraps an errno value in the system category, so an expected code equals a code from the platform
// layer only when both the value and the category match.
std::error_code os(int code) {
  return {code, std::system_category()};
}

const char* const kId = "com.pallund.launcher";

// Builds "{root}/<folder>/com.pallund.launcher". For example, under("home/.cache") gives
// "{root}/home/.cache/com.pallund.launcher". "{root}" is left in place for the resolver test to
// fill in.
std::string under(const char* folder) {
  return std::string("{root}/") + folder + "/" + kId;
}

// The text `body` returns, computed in a child process after `setup`; none when it failed.
std::optional<std::string> run_in_child(const std::function<bool()>& setup,
                                        const std::function<std::string()>& body) {
  // The pipe carries the body's text from the child to the parent. If pipe or fork fails, the
  // result is none.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  // The child runs both setup and body, so changes made in setup (signal dispositions, resource
  // limits) reach only the child. It exits 3 when setup fails, 4 when writing fails and 0 on
  // success. _exit skips atexit handlers and does not flush stdio buffers inherited from the
  // parent.
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (!setup()) ::_exit(3);
    const std::string text = body();
    // write may take only part of the text, so the loop advances by what was written until all of
    // it is sent. For example, 10000 bytes might go as 4096 and then 5904.
    for (size_t done = 0; done < text.size();) {
      ssize_t written = ::write(pipe_fds[1], text.data() + done, text.size() - done);
      if (written <= 0) ::_exit(4);
      done += static_cast<size_t>(written);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  // read sees end of file only once every write end is closed. That is why the parent closed its
  // own copy first. After that, EOF arrives when the child exits.
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  // Retries when a signal interrupts the wait, so the child is always reaped and its status read.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A nonzero exit, or death by a signal, yields none even if text arrived. So a body that crashes
  // partway reports nothing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace

const Expectations& expected() {
  // Built once on first use and shared by every caller. The path cases expect trailing, doubled
  // and "." components to be ignored, but not case or "..". The resolver cases expect an absolute
  // XDG value to be used, an unset or relative one to fall back to HOME, and an empty HOME with no
  // XDG value to fail. A 1-byte thread stack is expected to be refused with the EINVAL text.
  static const Expectations linux_expectations{
      .os = "linux",
      .separator = "/",
      .update_target = "linux-x86_64",
      .install_fallback = "/Pallund",
      .missing_file = os(ENOENT),
      .missing_folder = os(ENOENT),
      .name_taken = os(EEXIST),
      .start_missing = os(ENOENT),
      .start_not_program = os(EACCES),
      .start_bad_folder = os(ENOENT),
      .installer_args = {},
      .access_denied = {os(EACCES), os(EPERM)},
      .not_access_denied = {os(ENOENT), os(EEXIST), os(EROFS), os(EBUSY)},
      .error_texts = {{os(ENOENT), "No such file or directory (os error 2)"},
                      {os(EACCES), "Permission denied (os error 13)"},
                      {os(EEXIST), "File exists (os error 17)"}},
      .path_cases =
          {
              {"/home/u/Pallund", "/home/u/Pallund/", true},
              {"/home/u/Pallund", "/home//u/./Pallund", true},
              {"/home/u/Pallund", "/home/u/pallund", false},
              {"/home/u/Pallund", "/home/u/x/../Pallund", false},
              {"games/P", "./games/P", false},
              {"./games/P", "./games/./P", true},
              {"/a", "a", false},
              {"/", "//", true},
              {"/a\\b", "/a/b", false},
          },
      .name_cases = {{"a.txt", "a.txt", true},
                     {"A.txt", "a.txt", false},
                     {"\xC3\x89.txt", "\xC3\xA9.txt", false},  // É and é
                     {"a.txt", "a.txt.", false},
                     {"a.txt", "a.txt ", false}},
      .resolver_cases =
          {
              {{{"XDG_DATA_HOME", "{root}/data"},
                {"XDG_CACHE_HOME", "{root}/cache"},
                {"HOME", "{root}/home"}},
               under("data"),
               under("cache"),
               "{root}/home/Pallund"},
              {{{"XDG_DATA_HOME", std::nullopt},
                {"XDG_CACHE_HOME", std::nullopt},
                {"HOME", "{root}/home"}},
               under("home/.local/share"),
               under("home/.cache"),
               "{root}/home/Pallund"},
              // Relative XDG folders are invalid and ignored.
              {{{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"HOME", "{root}/home"}},
               under("home/.local/share"),
               under("home/.cache"),
               "{root}/home/Pallund"},
              {{{"XDG_DATA_HOME", "{root}/data"}, {"XDG_CACHE_HOME", std::nullopt}, {"HOME", ""}},
               under("data"),
               "",
               ""},
              {{{"XDG_DATA_HOME", std::nullopt},
                {"XDG_CACHE_HOME", std::nullopt},
                {"HOME", std::nullopt}},
               "",
               "",
               ""},
          },
      .non_utf8_env_value = std::string("/p\xFF"),
      .refused_stack =
          std::make_pair(std::size_t{1}, std::string("Invalid argument (os error 22)")),
      .os_version = {10, 0, 0, 19045},
      .utf8_scope_unneeded = std::nullopt,
      .folder_read_only_unkept = std::nullopt,
      .rename_replaces_empty_folder = true,
  };
  return linux_expectations;
}

std::optional<std::string> links_unavailable() {
  return std::nullopt;
}

void make_link(const fs::path& target, const fs::path& link) {
  // is_directory follows links, so an existing folder target gets a folder link. A missing target
  // gets a plain link that dangles, which the probe test relies on.
  if (fs::is_directory(target)) {
    fs::create_directory_symlink(target, link);
  } else {
    fs::create_symlink(target, link);
  }
}

void age_entry(const fs::path& path) {
  // The first entry is the access time, left unchanged by UTIME_OMIT. The second sets the write
  // time to one second after the epoch. AT_SYMLINK_NOFOLLOW dates the link itself rather than its
  // target.
  const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void mark_read_only(const fs::path& path) {
  struct stat info;
  // The mask 07777 ^ S_IWUSR is 07577, so only the owner's write bit is cleared. For example, 0644
  // becomes 0444, and group or other write bits stay. If lstat fails, nothing changes.
  if (::lstat(path.c_str(), &info) == 0) ::chmod(path.c_str(), info.st_mode & (07777 ^ S_IWUSR));
}

// 0754 is a pattern of mixed bits (rwxr-xr--) that a test can compare after copying.
void give_other_attributes(const fs::path& path) {
  ::chmod(path.c_str(), 0754);
}

unsigned long attributes(const fs::path& path) {
  struct stat info;
  // ~0ul can never equal a mode masked to 07777, so a failed lstat is always distinguishable from
  // real bits.
  if (::lstat(path.c_str(), &info) != 0) return ~0ul;
  return info.st_mode & 07777;
}

std::optional<std::string> unprivileged_unavailable() {
  return std::nullopt;  // root runs the code as nobody; anyone else is unprivileged already
}

void hand_over(const fs::path& root) {
  give_to_nobody(root);
}

void deny_writes(const fs::path& folder) {
  // permissions replaces every bit, leaving 0500. The owner can still list and enter the folder
  // but cannot create or remove entries in it, and group and others lose all access.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

bool give_to_other_user(const fs::path& path) {
  // Only a root effective user attempts the chown. For anyone else the && short-circuits and the
  // answer is false without a call.
  return ::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) == 0;
}

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body) {
  return run_as_nobody(body);
}

std::optional<std::string> run_where_writes_fail(const std::function<std::string()>& body) {
  // Lowers only the soft file-size limit, to 0, and keeps the hard limit. In the child, creating a
  // file still works, but writing any data to it fails. If either limit call fails, setup returns
  // false, the child exits 3 and the result is none.
  return run_in_child(
      [] {
        // Past the file size limit a write fails with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        limit.rlim_cur = 0;
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      body);
}

// The overwrite flag 1 replaces any existing value.
void set_env(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // The old value is copied before setenv, because setenv may invalidate the pointer getenv
  // returned. An empty previous_ records "was unset", which is distinct from "was set to empty".
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  // Restores the value or the unset state seen at construction. Nested scopes on one name unwind
  // correctly when destroyed in reverse order.
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedTempFolder::ScopedTempFolder(const fs::path& folder) {
  // Only TMPDIR is set here. ScopedEnv cannot be copied, so it is held by pointer, and the
  // variable is restored when this object ends.
  env_.push_back(std::make_unique<ScopedEnv>("TMPDIR", folder.string()));
}

RecordingProgram make_recording_program(const fs::path& folder, bool executable) {
  RecordingProgram program{folder / "recorder.sh", folder / "go", folder / "record.txt"};
  const std::string part = program.record.string() + ".part";
  // The script polls for `go` up to 400 times at 0.05 s, about 20 s. It then writes "go" or
  // "no-go", its pid ($$), its physical working folder (pwd -P, links resolved) and each argument
  // on its own line into a .part file. The mv then renames that file to the record in the same
  // folder, so a reader never sees a partial record. An empty argument becomes an empty line.
  std::ofstream(program.program) << "#!/bin/sh\n"
                                 << "i=0\n"
                                 << "while [ ! -e '" << program.go.string()
                                 << "' ] && [ \"$i\" -lt 400 ]; do sleep 0.05; i=$((i + 1)); done\n"
                                 << "if [ -e '" << program.go.string()
                                 << "' ]; then found=go; else found=no-go; fi\n"
                                 << "{ printf '%s\\n' \"$found\" \"$$\" \"$(pwd -P)\"; "
                                 << "for word in \"$@\"; do printf '%s\\n' \"$word\"; done; } > '"
                                 << part << "'\n"
                                 << "mv '" << part << "' '" << program.record.string() << "'\n";
  // With `executable` false the script has no execute bits, so it only runs when a starter hands
  // it to an interpreter.
  fs::permissions(program.program, executable ? fs::perms(0755) : fs::perms(0644));
  return program;
}

void wait_for_exit(long process_id) {
  const fs::path stat = "/proc/" + std::to_string(process_id) + "/stat";
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(stat);
    std::string line;
    // If the stat file cannot be read, the process is gone and already reaped.
    if (!std::getline(in, line)) return;
    // "pid (name) S ...": a zombie has ended; only its reaping is left to its parent.
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return;
    // 200 polls at 50 ms bound the wait to about 10 s. After that the function returns whether or
    // not the process ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string current_thread_name() {
  // Linux thread names hold at most 15 characters plus the terminator. The buffer is zeroed so
  // that a failed call yields "".
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

std::size_t current_thread_stack_size() {
  pthread_attr_t thread;
  std::size_t stack = 0;
  // Asks for the attributes of the running thread, so the size is the stack it actually has, not a
  // requested default. Any failure yields 0.
  if (pthread_getattr_np(pthread_self(), &thread) != 0) return 0;
  pthread_attr_getstacksize(&thread, &stack);
  pthread_attr_destroy(&thread);
  return stack;
}

}  // namespace pallund::testing::system
