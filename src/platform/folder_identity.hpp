#pragma once
// One text per folder, however its path is written: the same folder named through a link, with
// "..", other separators or (where the file system ignores it) another letter case gives the same
// text. A folder that does not exist yet gives the text it will have once made.

#include <filesystem>
#include <string>

namespace pallund::platform {

// The folder's path resolved through its existing part, as UTF-8; for comparison only, never
// to be opened.
std::string folder_identity(const std::filesystem::path& folder);

}  // namespace pallund::platform
