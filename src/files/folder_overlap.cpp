/*
 * Decides whether one path lies inside another by walking up from the resolved inner path and
 * comparing each ancestor to the outer folder with same_entry, not by text.
 */
#include "files/folder_overlap.hpp"

#include <system_error>

#include "platform/entries.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::files {
namespace {

namespace fs = std::filesystem;
using platform::same_entry;

// The path with its existing part resolved through every link.
fs::path resolved(const fs::path& path) {
  // Links are resolved where the path exists. If that fails, the path is made absolute and ".." is
  // collapsed by text alone.
  std::error_code error;
  fs::path real = fs::weakly_canonical(path, error);
  if (!error) return real;
  return fs::absolute(path, error).lexically_normal();
}

}  // namespace

bool lies_within(const fs::path& inner, const fs::path& outer) {
  for (fs::path at = resolved(inner);; at = at.parent_path()) {
    if (same_entry(at, outer)) return true;
    // The walk ends at the root, whose parent_path is itself, or at an empty path.
    if (at == at.parent_path() || at.empty()) return false;
  }
}

std::optional<std::string> step_towards(const fs::path& inner, const fs::path& outer) {
  fs::path below;
  for (fs::path at = resolved(inner);; at = at.parent_path()) {
    if (same_entry(at, outer)) {
      // `below` is the previous step on the way up, so with inner /a/b/c and outer /a the result
      // is "b". Inner equal to outer gives none.
      if (below.empty()) return std::nullopt;
      return platform::path_to_utf8(below.filename());
    }
    if (at == at.parent_path() || at.empty()) return std::nullopt;
    below = at;
  }
}

}  // namespace pallund::files
