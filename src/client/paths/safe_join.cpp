/*
 * Refuses names that carry a drive, share, root, ".." or NUL and splits the rest into plain
 * components. safe_join appends those components to the base one by one, adding the platform's
 * separator between them where join_path_text calls for it.
 */
#include "client/paths/safe_join.hpp"

#include "platform/platform_facts.hpp"

namespace pallund::client {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_drive_only(std::string_view text) {
  return text.size() == 2 && is_ascii_letter(text[0]) && text[1] == ':';
}

// Read once from the platform facts and reused for every join.
const std::string& separator() {
  static const std::string value = platform::platform_facts().separator;
  return value;
}

}  // namespace

std::optional<std::vector<std::string>> plain_components(std::string_view name) {
  // Drives ("C:", "C:x") and anything that starts with two separators (shares, device and
  // verbatim paths) are prefixes; a single leading separator is a root.
  if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') return std::nullopt;
  if (!name.empty() && is_separator(name[0])) return std::nullopt;
  std::vector<std::string> components;
  bool first = true;
  size_t pos = 0;
  // `pos <= size` also visits the empty part after a trailing separator: "a/b/" yields "a", "b"
  // and "", and the empty one is dropped; an empty name yields no components.
  while (pos <= name.size()) {
    size_t end = pos;
    while (end < name.size() && !is_separator(name[end])) ++end;
    std::string_view part = name.substr(pos, end - pos);
    // Only a leading "." is refused; "a/./b" gives "a" and "b".
    if (part == "." && first) return std::nullopt;
    if (part == "..") return std::nullopt;
    if (part.find('\0') != std::string_view::npos) return std::nullopt;
    if (!part.empty() && part != ".") components.emplace_back(part);
    first = false;
    pos = end + 1;
  }
  return components;
}

std::optional<std::string> safe_join(const std::string& base, std::string_view name) {
  auto components = plain_components(name);
  if (!components) return std::nullopt;
  std::string joined = base;
  for (const auto& component : *components) joined = join_path_text(joined, component);
  return joined;
}

std::string join_path_text(const std::string& base, std::string_view tail) {
  std::string joined = base;
  // A drive-only base gets no separator, so "C:" and "x" make "C:x".
  if (!base.empty() && !is_separator(base.back()) && !is_drive_only(base)) joined += separator();
  joined += tail;
  return joined;
}

}  // namespace pallund::client
