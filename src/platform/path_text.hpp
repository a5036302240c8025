#pragma once
// Comparing two path texts as this system reads paths, component by component.

#include <string_view>

namespace pallund::platform {

// True when the texts name the same path: repeated and trailing separators and "." components
// (except a leading one of a relative path) do not count; every other component must match exactly.
bool same_path_text(std::string_view a, std::string_view b);

}  // namespace pallund::platform
