/*
 * Compares Linux path text component by component, without touching the file system.
 */
#include "platform/path_text.hpp"

#include <string>
#include <vector>

namespace pallund::platform {
namespace {

// The root ("/" when absolute), then the components that count.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute) parts.emplace_back("/");
  size_t pos = 0;
  bool first = true;
  // `<=` lets the text after the last slash count; "a//./b/" yields {"a","b"}, "/./a" yields
  // {"/","a"}.
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(pos, end - pos);
    // A leading "." is kept only on a relative path, so "./a" and "a" compare unequal.
    const bool leading_dot = first && !absolute && part == ".";
    if (!part.empty() && (part != "." || leading_dot)) parts.push_back(part);
    if (!part.empty()) first = false;
    pos = end + 1;
  }
  return parts;
}

}  // namespace

bool same_path_text(std::string_view a, std::string_view b) {
  return components(a) == components(b);
}

bool is_absolute_path_text(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

// "/" and "/../.." are roots; "/a/.." is not, because ".." is never folded into the part before
// it.
bool is_file_system_root_text(std::string_view path) {
  if (!is_absolute_path_text(path)) return false;
  // ".." at the root stays at the root.
  for (std::string_view part : components(path)) {
    if (part != "/" && part != "..") return false;
  }
  return true;
}

}  // namespace pallund::platform
