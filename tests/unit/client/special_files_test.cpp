// The launcher's small records and the files it hashes, each replaced by something that is not a
// regular file, through launcher-invoke as a separate process: nothing may wait on a pipe, read a
// device forever or take a huge file whole. The run has a time limit, so that a command that
// waits fails the test instead of holding it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "client/hash/sha256.hpp"
#include "support/client_fixture.hpp"
#include "support/install_move.hpp"

namespace pallund::testing {
namespace {

enum class Kind { Fifo, DeviceLink, Folder, Huge };

const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return "a FIFO";
    case Kind::DeviceLink:
      return "a link to /dev/zero";
    case Kind::Folder:
      return "a folder";
    case Kind::Huge:
      return "a sparse 2 GiB file";
  }
  return "?";
}

void make(Kind kind, const fs::path& path) {
  fs::create_directories(path.parent_path());
  switch (kind) {
    case Kind::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Kind::DeviceLink:
      fs::create_symlink("/dev/zero", path);
      break;
    case Kind::Folder:
      fs::create_directory(path);
      break;
    case Kind::Huge:
      write_file(path, "");
      fs::resize_file(path, std::uintmax_t{2} << 30);
      break;
  }
}

// Still what make() left: nothing wrote into it, replaced or removed it.
bool untouched(Kind kind, const fs::path& path) {
  std::error_code error;
  switch (kind) {
    case Kind::Fifo:
      return fs::is_fifo(fs::symlink_status(path, error));
    case Kind::DeviceLink:
      return fs::is_symlink(fs::symlink_status(path, error));
    case Kind::Folder:
      return fs::is_directory(path, error) && fs::is_empty(path, error);
    case Kind::Huge:
      return fs::file_size(path, error) == std::uintmax_t{2} << 30;
  }
  return false;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

constexpr const char* kNotSupported = "Operation not supported (os error 95)";
constexpr const char* kIsFolder = "Is a directory (os error 21)";
constexpr const char* kTooLarge = "File too large (os error 27)";
constexpr const char* kProbeDenied =
    "Nincs jogosultság a mappa törléséhez (rendszergazdai jog szükséges).";

struct Case {
  const char* where;  // "config", "flag", "marker", "version", "probe" or "listed"
  const char* command;
  Kind kind;
  Json answer;       // {"ok": value} or {"err": text}
  bool kept = true;  // the entry is left as it was
};

class SpecialFiles : public ClientTest {
 protected:
  fs::path install() const { return fs::path(install_dir()); }

  fs::path place(const std::string& where) const {
    if (where == "config") return app_data() / "launcher_config.json";
    if (where == "flag") return app_data() / "flags" / "accepted_tos";
    if (where == "marker") return app_data() / "flags" / "last_seen_news_id";
    if (where == "version") return install() / "version.json";
    if (where == "probe") return install() / ".__write_test";
    return install() / "data" / "a.bin";
  }

  Json args_of(const std::string& command) const {
    if (command == "load_install_path") return Json::object();
    if (command == "save_install_path") return {{"installPath", install_dir()}};
    if (command == "uninstall_client") return {{"deleteUserData", true}};
    if (command == "set_flag" || command == "has_flag") return {{"name", "accepted_tos"}};
    if (command == "has_unread_news") return {{"latestNewsId", 1}};
    if (command == "set_last_seen_news_id") return {{"newsId", 5}};
    if (command == "check_client_update") {
      return {{"manifestUrl", manifest_url()}, {"clientDir", install_dir()}};
    }
    return {{"checksumJsonUrl", checksum_url()},
            {"installPath", install_dir()},
            {"eventName", "client:checksum_progress"}};
  }

  // The answer line of the tool, or a note on how the run ended without one.
  Json run(const std::string& command, const Json& args) const {
    const std::string line = "timeout -s KILL 30 " + std::string(LAUNCHER_INVOKE_PATH) +
                             " --ca-file " + quoted(standin_.ca()) + " " + command + " " +
                             quoted(args.dump()) + " 2>/dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string last;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, pipe)) last = buffer;
    const int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL) return "timed out";
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      return "ended with status " + std::to_string(status);
    }
    return Json::parse(last, nullptr, false);
  }
};

TEST_F(SpecialFiles, NoCommandWaitsOnCrashesOnOrReadsWholeWhatIsNotARegularFile) {
  const std::string io = "IO hiba: ";
  const Case cases[] = {
      // Settings: the load, the save and the uninstall read them with one reader.
      {"config", "load_install_path", Kind::Fifo, {{"err", kNotSupported}}},
      {"config", "load_install_path", Kind::DeviceLink, {{"err", kNotSupported}}},
      {"config", "load_install_path", Kind::Folder, {{"err", kIsFolder}}},
      {"config", "load_install_path", Kind::Huge, {{"err", kTooLarge}}},
      {"config", "save_install_path", Kind::Fifo, {{"err", kNotSupported}}},
      {"config", "uninstall_client", Kind::Fifo, {{"err", kNotSupported}}},
      // A flag is only looked up; setting one writes only a regular file.
      {"flag", "has_flag", Kind::Fifo, {{"ok", true}}},
      {"flag", "set_flag", Kind::Fifo, {{"err", kNotSupported}}},
      {"flag", "set_flag", Kind::DeviceLink, {{"err", kNotSupported}}},
      {"flag", "set_flag", Kind::Folder, {{"err", kIsFolder}}},
      {"flag", "set_flag", Kind::Huge, {{"ok", nullptr}}, false},
      // The news marker.
      {"marker", "has_unread_news", Kind::Fifo, {{"err", kNotSupported}}},
      {"marker", "has_unread_news", Kind::DeviceLink, {{"err", kNotSupported}}},
      {"marker", "has_unread_news", Kind::Folder, {{"err", kIsFolder}}},
      {"marker", "has_unread_news", Kind::Huge, {{"err", kTooLarge}}},
      {"marker", "set_last_seen_news_id", Kind::Fifo, {{"err", kNotSupported}}},
      // version.json: read by the update check, reset by a failed verification.
      {"version", "check_client_update", Kind::Fifo, {{"err", io + kNotSupported}}},
      {"version", "check_client_update", Kind::DeviceLink, {{"err", io + kNotSupported}}},
      {"version", "check_client_update", Kind::Folder, {{"err", io + kIsFolder}}},
      {"version", "check_client_update", Kind::Huge, {{"err", io + kTooLarge}}},
      {"version", "verify_install_checksums", Kind::Fifo, {{"err", io + kNotSupported}}},
      // The uninstall's write probe: a name it cannot create as a file.
      {"probe", "uninstall_client", Kind::Fifo, {{"err", kProbeDenied}}},
      // A listed file fails the verification as a listed folder does.
      {"listed", "verify_install_checksums", Kind::Fifo, {{"err", io + kNotSupported}}},
      {"listed", "verify_install_checksums", Kind::DeviceLink, {{"err", io + kNotSupported}}},
      {"listed", "verify_install_checksums", Kind::Folder, {{"err", io + kIsFolder}}},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.command) + " with " + name_of(c.kind) + " as " +
                              place(c.where).filename().string();
    SCOPED_TRACE(label);
    std::error_code ignored;
    fs::remove_all(app_data(), ignored);
    fs::remove_all(install(), ignored);
    fs::create_directories(install());
    write_file(install() / "Multi Theft Auto.exe", "exe");
    // The settings name the install folder, unless they are the entry under test.
    if (std::string(c.where) != "config") {
      write_file(app_data() / "launcher_config.json", settings_text(install_dir()));
    }
    // A list that the verification cannot pass: the reset of version.json follows.
    Json list{{"missing.txt", std::string(64, '0')}};
    if (std::string(c.where) == "listed") list = Json{{"data/a.bin", std::string(64, '0')}};
    standin_.set_faults({{"/data/checksum.json", {{"body", list.dump()}}}});
    make(c.kind, place(c.where));

    const Json answer = run(c.command, args_of(c.command));
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(!c.kept || untouched(c.kind, place(c.where)));
    EXPECT_TRUE(fs::exists(install() / "Multi Theft Auto.exe")) << "nothing was removed";
    EXPECT_EQ(log_text().find("PANIC"), std::string::npos);
  }
}

// A failed command writes its ERROR entry to report.log; a pipe or device in its place gets
// nothing and holds nobody up, and the command still answers with its own failure.
TEST_F(SpecialFiles, AnErrorEntryIsNotWrittenIntoWhatIsNotARegularFile) {
  for (const Kind kind : {Kind::Fifo, Kind::DeviceLink}) {
    SCOPED_TRACE(name_of(kind));
    std::error_code ignored;
    fs::remove_all(app_data(), ignored);
    fs::create_directories(app_data() / "launcher_config.json");
    make(kind, report_log());
    EXPECT_EQ(run("load_install_path", Json::object()), (Json{{"err", kIsFolder}}));
    EXPECT_TRUE(untouched(kind, report_log()));
  }
}

}  // namespace
}  // namespace pallund::testing
