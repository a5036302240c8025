/*
 * Parses and orders semantic versions. parse_semver strips the build part after the first "+",
 * then the pre-release after the first "-", and requires exactly three core numbers, each read by
 * parse_number. compare_semver orders by the three numbers, then by pre-release identifiers
 * through compare_identifier; the build part never takes part.
 */
#include "common/semver.hpp"

#include <algorithm>
#include <charconv>

namespace pallund {

namespace {

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (!ok) return false;
  }
  return true;
}

Result<std::uint64_t> parse_number(std::string_view s) {
  // "0" is accepted but "01" is not; an empty string fails is_digits.
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return fail("invalid number");
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Digits beyond the std::uint64_t range make from_chars fail, and that is reported as too large.
  if (ec != std::errc() || end != s.data() + s.size()) return fail("number too large");
  return value;
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    // Empty pieces are kept, so "1..2" or a trailing dot yields an empty part, which the
    // identifier and number checks then reject.
    parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_num = is_digits(a);
  const bool b_num = is_digits(b);
  if (a_num && b_num) {
    // Without leading zeros, a longer digit string is a larger number: "2" has one byte and "10"
    // two, so 2 sorts before 10.
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros
    return a.compare(b) <=> 0;
  }
  // A numeric identifier sorts before an alphanumeric one.
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::string SemVer::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (size_t i = 0; i < pre_release.size(); ++i) text += (i == 0 ? "-" : ".") + pre_release[i];
  if (!build.empty()) text += "+" + build;
  return text;
}

Result<SemVer> parse_semver(std::string_view text) {
  const auto invalid = [&] {
    return fail("invalid semantic version: \"" + std::string(text) + "\"");
  };
  SemVer version;
  std::string_view rest = text;
  // Example: "1.2.3-rc.1+build.5" gives build "build.5", then pre-release ["rc", "1"] from
  // "1.2.3-rc.1", and finally core 1, 2, 3.
  if (size_t plus = rest.find('+'); plus != std::string_view::npos) {
    std::string_view build = rest.substr(plus + 1);
    for (auto part : split_dots(build)) {
      if (!is_identifier(part)) return invalid();
    }
    version.build = std::string(build);
    rest = rest.substr(0, plus);
  }
  if (size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (auto part : split_dots(rest.substr(dash + 1))) {
      // Numeric pre-release identifiers may not have leading zeros; build identifiers may, since
      // only is_identifier checks them.
      if (!is_identifier(part) || (is_digits(part) && part.size() > 1 && part[0] == '0')) {
        return invalid();
      }
      version.pre_release.emplace_back(part);
    }
    rest = rest.substr(0, dash);
  }
  auto core = split_dots(rest);
  if (core.size() != 3) return invalid();
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (size_t i = 0; i < 3; ++i) {
    auto number = parse_number(core[i]);
    if (!number) return invalid();
    *fields[i] = *number;
  }
  return version;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release has higher precedence than any of its pre-releases.
  if (a.pre_release.empty() && b.pre_release.empty()) return std::strong_ordering::equal;
  if (a.pre_release.empty()) return std::strong_ordering::greater;
  if (b.pre_release.empty()) return std::strong_ordering::less;
  const size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // When every shared identifier is equal, the longer list is higher: 1.0.0-alpha sorts before
  // 1.0.0-alpha.1.
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace pallund
