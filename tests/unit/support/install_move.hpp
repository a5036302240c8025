#pragma once
// An installation to move or uninstall: its folder, a folder to move it to, the settings file
// that names it, and a set of files to plant and check for completeness.

#include <map>
#include <string>

#include "support/test_env.hpp"

namespace pallund::testing {

using InstallFiles = std::map<std::string, std::string>;  // relative path -> content

// The settings file's text, as the launcher writes it, naming `folder`.
inline std::string settings_text(const std::string& folder) {
  return "{\n  \"install_path\": " + Json(folder).dump() + "\n}";
}

class InstallMoveTest : public LauncherTest {
 protected:
  std::filesystem::path old_dir() const { return root_.path() / "games" / "Pallund"; }
  std::filesystem::path new_dir() const { return root_.path() / "other" / "Pallund"; }
  std::filesystem::path config() const { return app_data() / "launcher_config.json"; }

  // `files` in the old folder, which the settings name; nothing in the new one.
  void set_up_installation(const InstallFiles& files) {
    std::filesystem::remove_all(old_dir());
    std::filesystem::remove_all(new_dir());
    for (const auto& [relative, content] : files) write_file(old_dir() / relative, content);
    write_file(config(), settings_text(old_dir().string()));
  }
  static bool complete(const std::filesystem::path& folder, const InstallFiles& files) {
    for (const auto& [relative, content] : files) {
      if (!std::filesystem::is_regular_file(folder / relative) ||
          read_file(folder / relative) != content) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace pallund::testing
