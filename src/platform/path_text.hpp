#pragma once
// Path texts as this system reads them: comparing two component by component, and telling whether
// one stands on its own (absolute) or names a file system's root.

#include <string_view>

namespace pallund::platform {

// True when the texts name the same path: repeated and trailing separators and "." components
// (except a leading one of a relative path) do not count; every other component must match exactly.
bool same_path_text(std::string_view a, std::string_view b);

// True when the text names a place without a current folder (or current drive) to complete it.
bool is_absolute_path_text(std::string_view path);

// True when the absolute text names the root of a file system itself, however written. Links and
// ".." below the root are not resolved here: callers pass a resolved path.
bool is_file_system_root_text(std::string_view path);

}  // namespace pallund::platform
