#pragma once
// Names from the client package and the checksum list are Windows paths ("/" and "\" both
// separate). Only names made of plain components may be placed under the install folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pallund::client {

// The plain components of `name`; none for a drive, a share or device prefix, a root, a leading
// ".", a ".." anywhere or a NUL. Empty and later "." components are dropped.
std::optional<std::vector<std::string>> plain_components(std::string_view name);

// `base` with `name` appended when `name` is made of plain components; never outside `base`.
std::optional<std::string> safe_join(const std::string& base, std::string_view name);

// `base`, the platform's separator unless `base` is empty, ends in a separator or is only a drive,
// then `tail`.
std::string join_path_text(const std::string& base, std::string_view tail);

}  // namespace pallund::client
