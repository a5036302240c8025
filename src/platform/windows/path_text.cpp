#include "platform/path_text.hpp"

#include <string>
#include <vector>

namespace pallund::platform {
namespace {

enum class Prefix { None, Verbatim, VerbatimUnc, VerbatimDisk, Device, Unc, Disk };

struct Parsed {
  Prefix prefix = Prefix::None;
  std::vector<std::string> prefix_parts;  // the drive letter in upper case, or server and share
  bool root = false;
  std::vector<std::string_view> components;
};

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string upper(char letter) {
  return std::string(
      1, letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter);
}

// Takes the text up to the next separator off `rest`, which then starts at that separator.
std::string take_part(std::string_view& rest, bool backslash_only) {
  std::size_t end = 0;
  while (end < rest.size() && !(backslash_only ? rest[end] == '\\' : is_separator(rest[end]))) {
    ++end;
  }
  std::string part(rest.substr(0, end));
  rest.remove_prefix(end);
  return part;
}

void skip_separator(std::string_view& rest) {
  if (!rest.empty()) rest.remove_prefix(1);
}

// Reads the prefix; leaves `rest` at what follows it (the root's separator, if any).
// Extended-length paths ("\\?\") know only the backslash as a separator and keep their "."
// components.
void read_prefix(std::string_view& rest, Parsed& parsed, bool& verbatim) {
  verbatim = false;
  if (rest.starts_with("\\\\?\\")) {
    verbatim = true;
    rest.remove_prefix(4);
    if (rest.starts_with("UNC\\")) {
      rest.remove_prefix(4);
      std::string server = take_part(rest, true);
      skip_separator(rest);
      parsed.prefix = Prefix::VerbatimUnc;
      parsed.prefix_parts = {server, take_part(rest, true)};
    } else if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':' &&
               (rest.size() == 2 || rest[2] == '\\')) {
      parsed.prefix = Prefix::VerbatimDisk;
      parsed.prefix_parts = {upper(rest[0])};
      rest.remove_prefix(2);
    } else {
      parsed.prefix = Prefix::Verbatim;
      parsed.prefix_parts = {take_part(rest, true)};
    }
    return;
  }
  if (rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1])) {
    std::string_view after = rest.substr(2);
    if (after.size() >= 2 && after[0] == '.' && is_separator(after[1])) {
      after.remove_prefix(2);
      parsed.prefix = Prefix::Device;
      parsed.prefix_parts = {take_part(after, false)};
      rest = after;
      return;
    }
    std::string server = take_part(after, false);
    skip_separator(after);
    std::string share = take_part(after, false);
    // Two leading separators without a server and a share are a root and an empty component.
    if (!server.empty() && !share.empty()) {
      parsed.prefix = Prefix::Unc;
      parsed.prefix_parts = {server, share};
      rest = after;
    }
    return;
  }
  if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':') {
    parsed.prefix = Prefix::Disk;
    parsed.prefix_parts = {upper(rest[0])};
    rest.remove_prefix(2);
  }
}

Parsed parse(std::string_view path) {
  Parsed parsed;
  std::string_view rest = path;
  bool verbatim = false;
  read_prefix(rest, parsed, verbatim);
  auto separator = [verbatim](char c) { return verbatim ? c == '\\' : is_separator(c); };
  parsed.root = !rest.empty() && separator(rest.front());
  bool first = true;
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t end = pos;
    while (end < rest.size() && !separator(rest[end])) ++end;
    std::string_view part = rest.substr(pos, end - pos);
    const bool leading_dot = first && !parsed.root && part == ".";
    if (!part.empty() && (part != "." || verbatim || leading_dot))
      parsed.components.push_back(part);
    if (!part.empty()) first = false;
    pos = end + 1;
  }
  return parsed;
}

}  // namespace

bool same_path_text(std::string_view a, std::string_view b) {
  const Parsed first = parse(a);
  const Parsed second = parse(b);
  return first.prefix == second.prefix && first.prefix_parts == second.prefix_parts &&
         first.root == second.root && first.components == second.components;
}

bool is_absolute_path_text(std::string_view path) {
  const Parsed parsed = parse(path);
  switch (parsed.prefix) {
    case Prefix::None:
      return false;  // "\\x" leans on the current drive, "x" on the current folder
    case Prefix::Disk:
      return parsed.root;  // "C:x" leans on the current folder of drive C
    default:
      return true;  // shares, devices and extended-length paths stand on their own
  }
}

bool is_file_system_root_text(std::string_view path) {
  if (!is_absolute_path_text(path)) return false;
  const Parsed parsed = parse(path);
  // A share is a root with or without its closing separator; a drive or a volume needs it.
  const bool share = parsed.prefix == Prefix::Unc || parsed.prefix == Prefix::VerbatimUnc;
  if (!share && !parsed.root) return false;
  // ".." at the root stays at the root.
  for (std::string_view part : parsed.components) {
    if (part != "..") return false;
  }
  return true;
}

}  // namespace pallund::platform
