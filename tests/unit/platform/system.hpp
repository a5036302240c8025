#pragma once
// What the platform contract tests expect of the system they run on, and how a test makes there
// what it needs (links, read-only entries, another user, the environment, a program to start).
// The tests in this folder are the same for every system; this interface has one definition per
// system, in platform/<system>/, chosen by the build.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/os_version.hpp"

namespace pallund::testing::system {

namespace fs = std::filesystem;

struct PathCase {
  const char* a;
  const char* b;
  bool same;
};

struct ErrorText {
  std::error_code code;
  std::string text;  // the whole display text, " (os error N)" included
};

// One setting of the environment for the path resolver; "{root}" in a value or an expected path
// stands for the test's folder. An expected path left empty means that resolving fails.
struct EnvValue {
  const char* name;
  std::optional<std::string> value;  // none: unset
};
struct ResolverCase {
  std::vector<EnvValue> env;
  std::string data, cache;  // the app data and app cache folders of "com.pallund.launcher"
  std::string install;      // default_install_path()
};

struct Expectations {
  // The platform facts the page and the updater read.
  std::string os, separator, update_target;
  // platform_facts().default_install_path when default_install_path() fails.
  std::string install_fallback;

  // The codes the system reports, by situation.
  std::error_code missing_file;       // opening, renaming or copying a name that does not exist
  std::error_code missing_folder;     // a folder on the way does not exist
  std::error_code name_taken;         // creating a new file where the name exists, a link included
  std::error_code start_missing;      // starting a program that does not exist
  std::error_code start_not_program;  // starting a plain text file
  std::error_code start_bad_folder;   // starting in a working folder that does not exist
  // The arguments an update package is started with: its installer's passive mode.
  std::vector<std::string> installer_args;

  // Codes that count as access denied, and codes that do not.
  std::vector<std::error_code> access_denied, not_access_denied;
  // The system's own wording of some errors (empty where the test system's wording is not the
  // real system's).
  std::vector<ErrorText> error_texts;

  std::vector<PathCase> path_cases;
  // Two names of one folder, and whether the system takes them for one entry.
  std::vector<PathCase> name_cases;
  std::vector<ResolverCase> resolver_cases;
  // The environment can hold a PROGRAMDATA value that is not UTF-8.
  std::optional<std::string> non_utf8_env_value;

  // A thread stack size the system refuses, and the failure's text; none where every size is
  // rounded up.
  std::optional<std::pair<std::size_t, std::string>> refused_stack;
  // What os_version() reports in the test environment.
  platform::OsVersion os_version;
  // Why the UTF-8 text scope is not needed here (the archive reader decodes names without the C
  // runtime's locale); none where it is.
  std::optional<std::string> utf8_scope_unneeded;
  // Why a folder's read-only mark cannot be tested here; none where the system keeps it.
  std::optional<std::string> folder_read_only_unkept;
  // A rename onto an empty folder replaces it (else it fails, and callers fall back to a copy).
  bool rename_replaces_empty_folder = false;
};

const Expectations& expected();

// Why links cannot be made or trusted here (a test that needs one skips with this reason); none
// where make_link makes real links.
std::optional<std::string> links_unavailable();
// A link at `link` to `target`: a folder link when the target is an existing folder.
void make_link(const fs::path& target, const fs::path& link);
// Sets the entry's own write time (a link's, not its target's) long into the past.
void age_entry(const fs::path& path);

// The system's read-only mark; a few other attribute bits, so a test can see they survive; and
// every attribute bit of the entry itself (a link not followed), as a comparable value.
void mark_read_only(const fs::path& path);
void give_other_attributes(const fs::path& path);
unsigned long attributes(const fs::path& path);

// Why no user without rights to the test's files can be had here; none where run_unprivileged
// runs as such a user.
std::optional<std::string> unprivileged_unavailable();
// Hands the tree to that user, so that only the refusals a test makes bite.
void hand_over(const fs::path& root);
// Takes the right to create entries in `folder` from that user.
void deny_writes(const fs::path& folder);
// Gives the file to another user; false where the test cannot.
bool give_to_other_user(const fs::path& path);
// The text `body` returns when run as that user; none when it could not run.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body);
// The text `body` returns when run where every file write fails; none where the system cannot.
std::optional<std::string> run_where_writes_fail(const std::function<std::string()>& body);

// Sets one environment variable for the rest of the process.
void set_env(const char* name, const std::string& value);

// Sets or unsets one environment variable until the object ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Makes `folder` the system's temporary folder until the object ends.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const fs::path& folder);

 private:
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// A program for start tests. Once it finds the file `go` it writes `record`: whether it found `go`
// (it gives up after some seconds), its process id, its working folder and its arguments, one a
// line; started with `executable` false it is a file the system does not run by itself.
struct RecordingProgram {
  fs::path program, go, record;
};
RecordingProgram make_recording_program(const fs::path& folder, bool executable);
// Waits (bounded) until the process of that id has ended.
void wait_for_exit(long process_id);

// The calling thread's name and stack size as the system reports them.
std::string current_thread_name();
std::size_t current_thread_stack_size();

}  // namespace pallund::testing::system
