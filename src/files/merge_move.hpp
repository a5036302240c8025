#pragma once
// Moving kept data back into a folder that may already hold some of it, without replacing anything
// there.

#include <cstddef>
#include <filesystem>

#include "common/result.hpp"

namespace pallund::files {

struct MergeCount {
  std::size_t moved = 0;          // entries (a whole folder counts once) now in the target
  std::size_t kept_existing = 0;  // files left in the source because the target has one there
};

// Moves `relative` from below `source_root` to the same place below `target_root`. The target root
// and the folders on the way are created when missing; a link or a file on the way fails. Entries
// the target lacks are renamed over (or, across volumes, copied through a temporary file, flushed
// and renamed into place, then removed from the source); folders present on both sides are merged;
// a file the target already has stays as it is and the source's copy is left behind. A folder
// meeting a non-folder fails. Links are moved by a rename and skipped by a copy. A missing source
// moves nothing.
Result<MergeCount> merge_move(const std::filesystem::path& source_root,
                              const std::filesystem::path& target_root,
                              const std::filesystem::path& relative);

}  // namespace pallund::files
