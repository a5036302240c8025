#pragma once
// Command lines as Windows programs split them (CommandLineToArgvW and the C runtime's rules).

#include <string>
#include <string_view>
#include <vector>

namespace pallund::platform::windows {

// One argument, quoted where needed: backslashes count only before a quotation mark.
std::wstring quote_argument(std::wstring_view argument);

// The arguments, each quoted, separated by blanks.
std::wstring join_arguments(const std::vector<std::wstring>& arguments);

}  // namespace pallund::platform::windows
