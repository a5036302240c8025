// Contract of the path resolver, the program-data folder, the default install path and the
// platform facts.
#include "platform/app_dirs.hpp"

#include <gtest/gtest.h>

#include "platform/platform_facts.hpp"
#include "platform/system.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

// Every "{root}" in an expected value becomes the temporary folder's path, so the system's table
// can name paths that do not exist until the test runs.
std::string with_root(const std::string& text, const fs::path& root) {
  std::string result = text;
  const std::string placeholder = "{root}";
  for (auto at = result.find(placeholder); at != std::string::npos; at = result.find(placeholder)) {
    result.replace(at, placeholder.size(), root.string());
  }
  return result;
}

// For each case in the system's table, the listed variables are set or unset, and then the Data
// and Cache folders and the install path are resolved. An empty expected string means that
// resolving must fail, with a non-empty message where one is given.
TEST(PlatformAppDirs, FoldersComeFromTheEnvironment) {
  TempDir root;
  const auto& expected = system::expected();
  for (const auto& c : expected.resolver_cases) {
    // The variables stay set for this case only, until this vector is destroyed at the end of the
    // iteration.
    std::vector<std::unique_ptr<system::ScopedEnv>> env;
    // Every failure message carries the case's variables, shown as "NAME=value" or "NAME=(unset)".
    std::string shown;
    for (const auto& [name, value] : c.env) {
      // An absent value in the table means that the variable is unset for this case.
      auto set = value ? std::optional(with_root(*value, root.path())) : std::nullopt;
      env.push_back(std::make_unique<system::ScopedEnv>(name, set));
      shown += std::string(name) + "=" + set.value_or("(unset)") + " ";
    }
    const std::pair<platform::AppDir, std::string> kinds[] = {{platform::AppDir::Data, c.data},
                                                              {platform::AppDir::Cache, c.cache}};
    for (const auto& [kind, want] : kinds) {
      auto folder = platform::resolve_app_dir(kind, "com.pallund.launcher");
      if (want.empty()) {
        // The message dereferences the folder only when the assertion fails, which is when a
        // folder was resolved.
        ASSERT_FALSE(folder) << shown << *folder;
        EXPECT_FALSE(folder.error().empty()) << shown;
      } else {
        ASSERT_TRUE(folder) << shown << folder.error();
        EXPECT_EQ(folder->string(), with_root(want, root.path())) << shown;
      }
    }
    auto install = platform::default_install_path();
    // Without a resolved install path, the platform facts must report the table's fallback path.
    // Otherwise they must report the resolved path itself.
    if (c.install.empty()) {
      EXPECT_FALSE(install) << shown;
      EXPECT_EQ(platform::platform_facts().default_install_path, expected.install_fallback);
    } else {
      ASSERT_TRUE(install) << shown << install.error();
      EXPECT_EQ(*install, with_root(c.install, root.path())) << shown;
      EXPECT_EQ(platform::platform_facts().default_install_path, *install) << shown;
    }
  }
}

TEST(PlatformAppDirs, FactsNameTheSystem) {
  const auto facts = platform::platform_facts();
  const auto& expected = system::expected();
  EXPECT_EQ(facts.os, expected.os);
  EXPECT_EQ(facts.separator, expected.separator);
  EXPECT_EQ(facts.update_target, expected.update_target);
}

// PROGRAMDATA is returned as it stands, trailing separator and space included. When it is unset
// the result is nullopt, and so is it for a value that is not valid Unicode.
TEST(PlatformAppDirs, ProgramDataIsTheVariableReadLiterally) {
  {
    const system::ScopedEnv set("PROGRAMDATA", "/srv/Program Data/");
    EXPECT_EQ(platform::program_data_dir(), "/srv/Program Data/");
  }
  {
    const system::ScopedEnv unset("PROGRAMDATA", std::nullopt);
    EXPECT_EQ(platform::program_data_dir(), std::nullopt);
  }
  // This runs only on systems whose table supplies such bytes.
  if (const auto& bytes = system::expected().non_utf8_env_value) {
    const system::ScopedEnv set("PROGRAMDATA", *bytes);
    EXPECT_EQ(platform::program_data_dir(), std::nullopt) << "not valid Unicode";
  }
}

}  // namespace
}  // namespace pallund::testing
