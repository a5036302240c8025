/*
 * Tests the can_write_dir and open_install_dir commands on real folders. A writable folder answers
 * true, a missing one is created, and the probe file ".__perm_test" is not left behind. An entry
 * that already has the probe's name, or a path that is a file, fails with the OS error text and is
 * left untouched. As the unprivileged user, denied folders answer false and are logged.
 * open_install_dir checks that the folder exists and is a directory before opening it.
 * FailingOpener wraps the fixture's app, so that an opener failure can be shown with the
 * OPEN_FAILED prefix.
 */
#include <gtest/gtest.h>

#include "folders/unprivileged.hpp"
#include "launcher/folders/folder_probe.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::LauncherTest;
using testing::write_file;

using FolderProbe = LauncherTest;

TEST_F(FolderProbe, WritableFoldersAnswerTrueAndKeepNoProbe) {
  const fs::path existing = root_.path() / "existing";
  fs::create_directories(existing);
  EXPECT_EQ(invoke("can_write_dir", {{"path", existing.string()}}).value, true);
  // The folder is empty again, so the probe file was removed after the write test.
  EXPECT_TRUE(fs::is_empty(existing));

  const fs::path missing = root_.path() / "a" / "b" / "Pallund";
  EXPECT_EQ(invoke("can_write_dir", {{"path", missing.string()}}).value, true);
  EXPECT_TRUE(fs::is_directory(missing));
  EXPECT_TRUE(fs::is_empty(missing));
  EXPECT_TRUE(log_messages().empty());
}

TEST_F(FolderProbe, LeftoverProbeOrFileIsRejectedAndLeftAlone) {
  const fs::path folder = root_.path() / "f";
  write_file(folder / ".__perm_test", "left");
  auto answer = invoke("can_write_dir", {{"path", folder.string()}});
  ASSERT_FALSE(answer.ok);
  // The probe is created only if absent, so an existing entry fails with EEXIST (17 on Linux)
  // instead of being overwritten, and its content stays "left".
  EXPECT_EQ(answer.value, "File exists (os error 17)");
  EXPECT_EQ(testing::read_file(folder / ".__perm_test"), "left");
  EXPECT_EQ(log_messages().back(), "can_write_dir test file error path=" + folder.string() +
                                       " error=File exists (os error 17)");

  // A link of the probe's name is not followed.
  const fs::path linked = root_.path() / "l";
  fs::create_directories(linked);
  fs::create_symlink(root_.path() / "target", linked / ".__perm_test");
  EXPECT_EQ(invoke("can_write_dir", {{"path", linked.string()}}).value,
            "File exists (os error 17)");
  // The link points at a path that does not exist. If creation had followed the link, `target`
  // would now exist.
  EXPECT_FALSE(fs::exists(root_.path() / "target"));

  const fs::path file = root_.path() / "plain.txt";
  write_file(file, "x");
  // A path that is a regular file gives ENOTDIR, and the file's content is kept.
  EXPECT_EQ(invoke("can_write_dir", {{"path", file.string()}}).value,
            "Not a directory (os error 20)");
  EXPECT_EQ(testing::read_file(file), "x");
}

TEST_F(FolderProbe, DeniedFoldersAnswerFalseForAnUnprivilegedUser) {
  const fs::path locked = root_.path() / "locked";
  fs::create_directories(locked);
  fs::create_directories(app_data());
  testing::give_to_nobody(root_.path());
  // Only read and execute remain on `locked`. The calls run as nobody because root would be
  // allowed to write regardless of permission bits.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

  auto answers = testing::run_as_nobody([&] {
    auto inside = folders::can_write_dir(*app_, locked.string());
    auto below = folders::can_write_dir(*app_, (locked / "sub" / "Pallund").string());
    // "false" is produced only for a successful answer of false. An error, or true, shows as "?",
    // so the expected string rules out both.
    return std::string(inside && !*inside ? "false" : "?") + " " +
           (below && !*below ? "false" : "?");
  });
  ASSERT_TRUE(answers.has_value());
  EXPECT_EQ(*answers, "false false");
  const auto messages = log_messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "can_write_dir permission denied path=" + locked.string());
  // The two log texts tell a denied write in an existing folder apart from a denial while creating
  // the missing subfolders.
  EXPECT_EQ(messages[1], "can_write_dir permission denied while creating path=" +
                             (locked / "sub" / "Pallund").string());
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(FolderProbe, OpenInstallDirChecksTheFolderFirst) {
  const fs::path folder = root_.path() / "Pallund";
  fs::create_directories(folder);
  fs::create_directory_symlink(folder, root_.path() / "link");
  write_file(root_.path() / "file", "x");
  const std::pair<fs::path, std::string> refused[] = {
      {root_.path() / "missing", "FOLDER_NOT_FOUND"}, {root_.path() / "file", "NOT_A_DIRECTORY"}};
  for (const auto& [path, code] : refused) {
    auto answer = invoke("open_install_dir", {{"folderName", path.string()}});
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, code);
    EXPECT_EQ(log_messages().back(),
              "open_install_dir error folder=" + path.string() + " error=" + code);
  }
  // A symlink to the folder is accepted, and it is opened under the path given, not the resolved
  // target.
  for (const fs::path& path : {folder, root_.path() / "link"}) {
    auto answer = invoke("open_install_dir", {{"folderName", path.string()}});
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(app_->opened().back(), path.string());
  }
}

// The headless application whose opener always fails.
class FailingOpener final : public shell::AppHandle {
 public:
  explicit FailingOpener(const shell::AppHandle& base) : base_(base) {}
  Result<fs::path> app_data_dir() const override { return base_.app_data_dir(); }
  Result<fs::path> app_cache_dir() const override { return base_.app_cache_dir(); }
  void request_exit(int code) const override { base_.request_exit(code); }
  Status open_with_system(const std::string&) const override { return fail("no handler"); }
  Status reveal_in_file_manager(const std::string&) const override { return fail("no handler"); }
  void show_message(const shell::MessageDialog& d) const override { base_.show_message(d); }
  std::optional<std::string> choose_folder(const std::string& t) const override {
    return base_.choose_folder(t);
  }

 private:
  void send_event(const std::string& e, const JsonText& p) const override {
    (void)base_.emit(e, p);
  }

  const shell::AppHandle& base_;
};

TEST_F(FolderProbe, OpenerFailureIsReported) {
  const FailingOpener app(*app_);
  auto opened = folders::open_install_dir(app, root_.path().string());
  ASSERT_FALSE(opened.ok());
  // The opener's message is appended after "OPEN_FAILED: ", and the same text is logged.
  EXPECT_EQ(opened.error(), "OPEN_FAILED: no handler");
  EXPECT_EQ(log_messages().back(), "open_install_dir error folder=" + root_.path().string() +
                                       " error=OPEN_FAILED: no handler");
}

}  // namespace
}  // namespace pallund
