#pragma once
// Semantic versions (major.minor.patch, optional pre-release and build parts) and their order.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace pallund {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty: a release
  std::string build;                     // kept for display; plays no part in the order

  std::string to_string() const;
};

// Strict parse: no leading "v", no leading zeros in numbers, no empty identifiers.
Result<SemVer> parse_semver(std::string_view text);

// Precedence order: a pre-release sorts before its release; build metadata is ignored.
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

inline bool operator<(const SemVer& a, const SemVer& b) {
  return compare_semver(a, b) < 0;
}
inline bool operator>(const SemVer& a, const SemVer& b) {
  return compare_semver(a, b) > 0;
}

}  // namespace pallund
