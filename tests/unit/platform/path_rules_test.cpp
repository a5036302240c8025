// What each system's platform layer must answer about path texts. The expectations are kept per
// system: a layer for another system adds its rows under its own name and must pass them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/path_text.hpp"
#include "platform/platform_facts.hpp"

namespace pallund::platform {
namespace {

struct PathCase {
  std::string text;
  bool absolute;
  bool root;  // the root of a file system itself
};

const std::map<std::string, std::vector<PathCase>> kCasesBySystem{
    {"linux",
     {
         {"/", true, true},
         {"//", true, true},
         {"/./..", true, true},
         {"/home/u/Pallund", true, false},
         {"/home/u/Pallund/", true, false},
         {"/a/..", true, false},  // ".." below the root is for the caller to resolve
         {"", false, false},
         {".", false, false},
         {"..", false, false},
         {"sub/..", false, false},
         {"Pallund", false, false},
         {"./Pallund", false, false},
         {"~/Pallund", false, false},
         {"C:\\Pallund", false, false},
         {"\\\\server\\share", false, false},
     }},
    {"windows",
     {
         {"C:\\", true, true},
         {"c:/", true, true},
         {"C:\\Pallund", true, false},
         {"C:/Pallund", true, false},
         {"\\\\server\\share", true, true},
         {"\\\\server\\share\\", true, true},
         {"\\\\server\\share\\Pallund", true, false},
         {"\\\\?\\C:\\Pallund", true, false},
         {"C:", false, false},
         {"C:Pallund", false, false},
         {"\\Pallund", false, false},
         {"/Pallund", false, false},
         {"", false, false},
         {".", false, false},
         {"sub\\..", false, false},
         {"Pallund", false, false},
     }},
};

TEST(PathRules, AbsoluteAndRootTextsAsThisSystemReadsThem) {
  const std::string system = platform_facts().os;
  const auto cases = kCasesBySystem.find(system);
  ASSERT_NE(cases, kCasesBySystem.end()) << "no expectations for the system " << system;
  for (const auto& c : cases->second) {
    EXPECT_EQ(is_absolute_path_text(c.text), c.absolute) << '"' << c.text << '"';
    EXPECT_EQ(is_file_system_root_text(c.text), c.root) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace pallund::platform
