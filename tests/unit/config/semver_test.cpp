/*
 * Checks parse_semver, which accepts only full major.minor.patch versions with optional
 * pre-release and build parts, and the ordering of the parsed versions. The pre-release part is
 * split on dots into identifiers, the build part is kept as one string, and to_string rebuilds the
 * original text.
 */
#include "common/semver.hpp"

#include <gtest/gtest.h>

namespace pallund {
namespace {

TEST(SemVer, ParsesStrictSemanticVersions) {
  auto version = parse_semver("1.2.0");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 1u);
  EXPECT_EQ(version->minor, 2u);
  EXPECT_EQ(version->patch, 0u);
  EXPECT_TRUE(version->pre_release.empty());
  EXPECT_TRUE(version->build.empty());

  auto full = parse_semver("10.20.30-rc.1+build.5");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(full->build, "build.5");
  EXPECT_EQ(full->to_string(), "10.20.30-rc.1+build.5");

  // Rejected: missing or extra parts, a v prefix, and leading zeros in numbers or in numeric
  // pre-release identifiers. Also rejected are an empty pre-release, identifier or build part,
  // trailing whitespace, non-digits, and a major number too large to hold.
  for (const char* bad :
       {"", "1", "1.2", "1.2.0.0", "v1.2.0", "01.2.0", "1.2.-1", "1.2.0-", "1.2.0-rc..1",
        "1.2.0-01", "1.2.0+", "1.2.0 ", "1.2.x", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

TEST(SemVer, OrdersByPrecedenceWithPreReleasesFirst) {
  // Each entry must rank strictly below the next. Numeric identifiers compare as numbers, so
  // beta.2 is below beta.11. A numeric identifier ranks below a word, so alpha.1 is below
  // alpha.beta. Any pre-release ranks below its plain release.
  const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                             "1.0.0-rc.1",  "1.0.0",         "1.2.0",
                             "1.2.1-beta",  "1.2.1",         "1.10.0",
                             "2.0.0"};
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = parse_semver(ascending[i]);
    auto higher = parse_semver(ascending[i + 1]);
    ASSERT_TRUE(lower && higher);
    EXPECT_TRUE(*lower < *higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_TRUE(*higher > *lower) << ascending[i + 1] << " > " << ascending[i];
  }
  auto a = parse_semver("1.2.0+a");
  auto b = parse_semver("1.2.0+b");
  ASSERT_TRUE(a && b);
  // Build metadata does not affect precedence, so two versions differing only after '+' compare
  // equal.
  EXPECT_EQ(compare_semver(*a, *b), std::strong_ordering::equal);
}

}  // namespace
}  // namespace pallund
