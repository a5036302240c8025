/*
 * Checks that the commands taking an install folder refuse a relative path, and that uninstalling
 * or moving refuses the home folder and the file system's root, before touching disk or network.
 * The fixture makes the working folder a prepared installation, so any relative path resolved
 * against it would find files to change or delete. tree() snapshots a folder's content, so
 * comparing snapshots from before and after proves nothing changed. store() writes the launcher
 * config that uninstall_client and save_install_path read the current folder from. Each refusal is
 * checked by its answer text, its last log line, and any error event.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "files/install_folder_check.hpp"
#include "folders/unprivileged.hpp"
#include "support/install_move.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::LauncherTest;
using testing::read_file;
using testing::write_file;

// Both texts must be returned byte for byte, since the tests compare answers and log lines to them
// exactly.
const std::string kRelativeText = "A telepítési mappa útvonala nem teljes (abszolút) útvonal.";
const std::string kProtectedText =
    "A telepítési mappa a fájlrendszer gyökere, a felhasználó saját mappája vagy azt tartalmazó "
    "mappa, ezért a launcher nem törli.";
// Nothing listens here: a command that went to the network would fail with another text.
const std::string kNowhere = "http://127.0.0.1:9/data/latest.json";

class InstallFolderRefusal : public LauncherTest {
 protected:
  // The working folder is changed for the whole test and restored in the destructor, so relative
  // paths resolve against `work_` while the test runs.
  InstallFolderRefusal() {
    // The working folder a relative path would be read against, holding an installation.
    work_ = root_.path() / "work";
    write_file(work_ / "version.json", R"({"version":"1.0"})");
    write_file(work_ / "Multi Theft Auto.exe", "exe");
    write_file(work_ / "sub" / "MTA" / "logs" / "a.log", "log");
    previous_ = fs::current_path();
    fs::current_path(work_);
  }
  ~InstallFolderRefusal() override { fs::current_path(previous_); }

  fs::path config() const { return app_data() / "launcher_config.json"; }
  void store(const std::string& folder) { write_file(config(), testing::settings_text(folder)); }
  // Maps each relative path to its content, or to "(folder)", so an added, removed or changed
  // entry makes two snapshots differ.
  static std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      found[fs::relative(entry.path(), root).string()] =
          entry.is_regular_file() ? read_file(entry.path()) : "(folder)";
    }
    return found;
  }

  fs::path work_;
  fs::path previous_;
};

TEST_F(InstallFolderRefusal, EveryCommandRefusesARelativeInstallFolderAndTouchesNothing) {
  const auto work_before = tree(work_);
  const std::string stored_path = (root_.path() / "games" / "Pallund").string();
  // "", "." and "sub/.." all name the working folder, and "sub" names a folder inside it. Each
  // must be refused as relative.
  for (const std::string relative : {"", ".", "sub/..", "sub"}) {
    SCOPED_TRACE("path \"" + relative + "\"");
    store(stored_path);
    const std::string stored = read_file(config());
    struct Call {
      std::string name;
      Json args;
      std::string logged;  // the ERROR line's message
      bool emits_error;
    };
    // download_client and verify_install_checksums also report the refusal as one error event.
    // save_install_path and check_client_update emit none.
    const std::vector<Call> calls{
        {"save_install_path",
         {{"installPath", relative}},
         "save_install_path check install path error path=" + relative + " error=" + kRelativeText,
         false},
        {"download_client",
         {{"manifestUrl", kNowhere}, {"targetDir", relative}, {"eventName", "client:progress"}},
         "download_client return error error=" + kRelativeText,
         true},
        {"verify_install_checksums",
         {{"checksumJsonUrl", kNowhere},
          {"installPath", relative},
          {"eventName", "client:checksum_progress"}},
         "verify_install_checksums return error error=" + kRelativeText,
         true},
        {"check_client_update",
         {{"manifestUrl", kNowhere}, {"clientDir", relative}},
         "check_client_update return error error=" + kRelativeText,
         false},
    };
    for (const auto& call : calls) {
      const size_t events_before = app_->events().size();
      auto answer = invoke(call.name, call.args);
      ASSERT_FALSE(answer.ok) << call.name;
      EXPECT_EQ(answer.value, kRelativeText) << call.name;
      ASSERT_FALSE(log_messages().empty());
      EXPECT_EQ(log_messages().back(), call.logged);
      const auto events = app_->events();
      ASSERT_EQ(events.size() - events_before, call.emits_error ? 1u : 0u) << call.name;
      if (call.emits_error) {
        EXPECT_EQ(events.back().payload, (Json{{"type", "error"}, {"message", kRelativeText}}));
      }
    }
    auto installed = invoke("is_client_installed", {{"clientDir", relative}});
    ASSERT_TRUE(installed.ok);
    // is_client_installed does not fail on a relative path; it answers that nothing is installed.
    EXPECT_EQ(installed.value, (Json{{"installed", false}}));

    for (bool delete_user_data : {true, false}) {
      // uninstall_client takes its folder from the config, so the relative path is stored first.
      store(relative);
      auto answer = invoke("uninstall_client", {{"deleteUserData", delete_user_data}});
      ASSERT_FALSE(answer.ok);
      EXPECT_EQ(answer.value, kRelativeText);
      EXPECT_EQ(log_messages().back(), "uninstall_client check install path error path=" +
                                           relative + " error=" + kRelativeText);
    }
    // Storing the same path yields the same text, so comparing with `stored` confirms that no
    // command rewrote the config. Neither the working folder nor the stored install folder may
    // have changed or appeared.
    store(stored_path);
    EXPECT_EQ(read_file(config()), stored);
    EXPECT_EQ(tree(work_), work_before);
    EXPECT_FALSE(fs::exists(stored_path));
  }
}

TEST_F(InstallFolderRefusal, TheHomeFolderARootOrWhatHoldsTheHomeIsNeverRemoved) {
  write_file(home_ / "Documents" / "thesis.txt", "years of work");
  const auto home_before = tree(home_);
  const fs::path new_dir = root_.path() / "new" / "Pallund";
  // home_ / "." / "" is the home folder spelled with a dot and a trailing separator, and it must
  // be refused like the plain spelling.
  for (const fs::path& folder : {home_, home_ / "." / "", root_.path()}) {
    SCOPED_TRACE(folder.string());
    store(folder.string());
    for (bool delete_user_data : {true, false}) {
      auto answer = invoke("uninstall_client", {{"deleteUserData", delete_user_data}});
      ASSERT_FALSE(answer.ok);
      EXPECT_EQ(answer.value, kProtectedText);
      EXPECT_EQ(log_messages().back(), "uninstall_client check install path error path=" +
                                           folder.string() + " error=" + kProtectedText);
    }
    // With a protected folder stored, a move to `new_dir` must be refused before `new_dir` is
    // created or anything in the home folder is touched.
    auto moved = invoke("save_install_path", {{"installPath", new_dir.string()}});
    ASSERT_FALSE(moved.ok);
    EXPECT_EQ(moved.value, kProtectedText);
    EXPECT_EQ(log_messages().back(),
              "save_install_path move install dir error old_path=" + folder.string() +
                  " new_path=" + new_dir.string() + " error=" + kProtectedText);
    EXPECT_FALSE(fs::exists(new_dir));
    EXPECT_EQ(tree(home_), home_before);
  }

  // The file system's root, as an unprivileged user in case the refusal were missing.
  for (const std::string root : {"/", "//", "/tmp/.."}) {
    // "/", "//" and "/tmp/.." are three spellings of the root, and each must be refused with the
    // protected text.
    store(root);
    testing::give_to_nobody(root_.path());
    auto answer = testing::run_as_nobody([&] {
      auto outcome = invoke("uninstall_client", {{"deleteUserData", true}});
      return outcome.ok ? std::string("ok") : outcome.value.get<std::string>();
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, kProtectedText) << root;
  }
  // A folder inside the home folder passes the check, so only the protected folders themselves are
  // refused.
  EXPECT_TRUE(files::check_removable_install_folder(home_ / "Pallund"));
}

}  // namespace
}  // namespace pallund
