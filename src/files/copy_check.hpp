#pragma once
// Checking that a folder copy is complete before its source is given up.

#include <filesystem>

#include "common/result.hpp"

namespace pallund::files {

// The first part of the failure text; the relative path of the entry follows.
inline constexpr const char* kIncompleteCopyText =
    "A másolat hiányos, ezért a régi mappa megmarad. Hiányzó vagy eltérő elem: ";

// Succeeds when every folder of `source` is a folder in `target` and every file a file of the same
// size there, at the same relative path. Links are left out, as the copy skips them; entries that
// only `target` holds do not matter.
Status check_copy_complete(const std::filesystem::path& source,
                           const std::filesystem::path& target);

}  // namespace pallund::files
