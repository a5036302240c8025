#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/start_up.hpp"
#include "common/json.hpp"
#include "support/install_move.hpp"
#include "support/test_env.hpp"

namespace pallund {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// A folder chain whose full path is longer than PATH_MAX (4096), ending in "shot.png"; made level
// by level, since such a path cannot be given to the system in one piece. Long names keep the
// levels few and the test fast; the length is what matters.
constexpr int kLevels = 40;
const std::string kLevelName(120, 'd');

void make_deep_tree(const fs::path& root, const std::string& content) {
  fs::create_directories(root);
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < kLevels; ++i) {
    ASSERT_EQ(::mkdirat(fd, kLevelName.c_str(), 0755), 0);
    const int next = ::openat(fd, kLevelName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  const int file = ::openat(fd, "shot.png", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(file, content.data(), content.size()), ssize_t(content.size()));
  ::close(file);
  ::close(fd);
}

std::string read_deep_tree(const fs::path& root) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < kLevels && fd >= 0; ++i) {
    const int next = ::openat(fd, kLevelName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  if (fd < 0) return "(missing)";
  const int file = ::openat(fd, "shot.png", O_RDONLY);
  ::close(fd);
  if (file < 0) return "(missing)";
  char buffer[64];
  const ssize_t got = ::read(file, buffer, sizeof buffer);
  ::close(file);
  return got < 0 ? "(unreadable)" : std::string(buffer, size_t(got));
}

const testing::InstallFiles kInstallation{
    {"Multi Theft Auto.exe", "exe"},
    {"MTA/config/coreconfig.xml", "<cfg/>"},
    {"screenshots/s1.png", "png"},
};

class LongPaths : public testing::InstallMoveTest {
 protected:
  void set_up_installation() { InstallMoveTest::set_up_installation(kInstallation); }
  static bool complete(const fs::path& folder) {
    return InstallMoveTest::complete(folder, kInstallation);
  }
};

TEST_F(LongPaths, EntriesBeyondTheLongestPathFailTheMoveBeforeAnythingIsRemoved) {
  set_up_installation();
  make_deep_tree(old_dir() / "screenshots" / "deep", "deep shot");
  auto answer = invoke("save_install_path", {{"installPath", new_dir().string()}});
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "File name too long (os error 36)");
  EXPECT_EQ(read_file(config()), testing::settings_text(old_dir().string()));
  EXPECT_TRUE(complete(old_dir()));
  EXPECT_EQ(read_deep_tree(old_dir() / "screenshots" / "deep"), "deep shot");
}

// A folder of its own on another file system, removed at the end.
class OtherVolumeFolder {
 public:
  OtherVolumeFolder() {
    std::string pattern = "/dev/shm/pallund-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~OtherVolumeFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST_F(LongPaths, UninstallKeepingDataAcrossVolumesFailsOnEntriesBeyondTheLongestPath) {
  // The keep folder on another file system makes the keep step copy instead of rename.
  struct stat here = {};
  struct stat shm = {};
  if (::stat(root_.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  OtherVolumeFolder cache;
  ASSERT_FALSE(cache.path().empty());
  ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  set_up_installation();
  make_deep_tree(old_dir() / "screenshots" / "deep", "deep shot");
  auto answer = invoke("uninstall_client", {{"deleteUserData", false}});
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "File name too long (os error 36)");
  EXPECT_EQ(read_file(old_dir() / "Multi Theft Auto.exe"), "exe") << "nothing was removed";
  // What was kept before the failure goes back at the next start.
  app::start_up(*app_, {[] { return startup::WindowsVersion{10, 0, 0, 22631}; }, [](int) {}});
  EXPECT_TRUE(complete(old_dir()));
  EXPECT_EQ(read_deep_tree(old_dir() / "screenshots" / "deep"), "deep shot");
}

}  // namespace
}  // namespace pallund
