#pragma once
// Whether two folders overlap on disk, however their paths are written (links, "..", mounts).

#include <filesystem>
#include <optional>
#include <string>

namespace pallund::files {

// True when `inner` is the existing folder `outer` or lies somewhere beneath it.
bool lies_within(const std::filesystem::path& inner, const std::filesystem::path& outer);

// When the existing folder `inner` lies beneath `outer`: the name of the entry of `outer` on the
// way down to `inner`.
std::optional<std::string> step_towards(const std::filesystem::path& inner,
                                        const std::filesystem::path& outer);

}  // namespace pallund::files
