/*
 * Checks the path helpers against fixed tables. safe_join puts a listed name under a base folder
 * or refuses it, sanitize_file_name shapes names meant for display, and normalize_hash tidies
 * digests read from text.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/hash/sha256.hpp"
#include "client/paths/file_name_sanitiser.hpp"
#include "client/paths/safe_join.hpp"

namespace pallund::client {
namespace {

// Each of these yields nullopt: a leading dot, any parent step, a root, a one-letter drive prefix
// with or without a path, and UNC or device prefixes in either slash style. That includes "a\\..",
// which would end at the base itself.
TEST(SafeJoin, RefusesEveryNameThatIsNotMadeOfPlainComponents) {
  for (const char* name :
       {"../x", "a/../b", "/x", "\\x", "C:/x", "C:x", "c:", "./x", ".", "\\\\server\\share\\x",
        "//server/share/x", "\\\\?\\C:\\x", "a\\..", "a/b/../../.."}) {
    EXPECT_EQ(safe_join("/base", name), std::nullopt) << name;
  }
}

// Both slash styles split components, and empty and inner "." components vanish. A trailing
// separator on either side adds nothing, an empty name returns the base, and an empty base leaves
// the result relative. A colon after the first letter stays, as does an all-dot name other than
// "." and "..".
TEST(SafeJoin, DropsEmptyAndInnerDotComponentsAndJoinsWithTheSystemSeparator) {
  const struct {
    const char* base;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/base", "a/./b", "/base/a/b"},
      {"/base", "a//b", "/base/a/b"},
      {"/base", "a\\b", "/base/a/b"},
      {"/base/", "a", "/base/a"},
      {"/base", "a/b/", "/base/a/b"},
      {"/base", "", "/base"},
      {"", "a/b", "a/b"},
      {"/base", "ab:c", "/base/ab:c"},
      {"/base", "...", "/base/..."},
      {"/base", "a/.", "/base/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safe_join(c.base, c.name), std::optional<std::string>(c.joined)) << c.name;
  }
}

TEST(SafeJoin, RefusesNulInsideAComponent) {
  // The length is passed so the string keeps its embedded NUL instead of ending there.
  EXPECT_EQ(safe_join("/base", std::string("a\0b", 3)), std::nullopt);
}

TEST(FileNameSanitiser, FollowsTheDisplayRules) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"MTA/data/file.txt", "MTAdatafile.txt"},
      {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
      {"tab\there\x01", "tabhere"},
      {"c1\xC2\x85x\xC2\xA0y", "c1x\xC2\xA0y"},
      {"...", ""},
      {"./..", ""},
      {"CON", ""},
      {"com7.txt", ""},
      {"LpT1.tar.gz", ""},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
      {"name. . .", "name"},
      {"Üdvözlet.txt", "Üdvözlet.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_file_name(c.in), c.out) << c.in;
}

TEST(FileNameSanitiser, CutsLongNamesAtACharacterBoundary) {
  std::string name = "a";
  for (int i = 0; i < 200; ++i) name += "é";  // 2 bytes each: 401 bytes
  std::string cut = sanitize_file_name(name);
  EXPECT_EQ(cut.size(), 255u);
  // 1 + 127 × 2 = 255 bytes, and a 128th é would pass the limit, so the cut stops before it and
  // the last byte closes a whole character.
  EXPECT_EQ(cut.back(), '\xA9');
  EXPECT_EQ(sanitize_file_name(std::string(300, 'x')).size(), 255u);
}

TEST(NormalizeHash, TrimsUnicodeWhiteSpaceAndLowerCasesAsciiOnly) {
  EXPECT_EQ(normalize_hash(" \t\nABCdef\r\n"), "abcdef");
  EXPECT_EQ(normalize_hash("\xE3\x80\x80"
                           "AB\xC2\xA0"),
            "ab");
  EXPECT_EQ(normalize_hash("ÁB"), "Áb");
  EXPECT_EQ(normalize_hash("a b"), "a b");
}

}  // namespace
}  // namespace pallund::client
