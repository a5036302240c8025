#pragma once
// When this system takes two names in one folder for the same entry.

#include <string>
#include <string_view>

namespace pallund::platform {

// A key of a name (one path component, UTF-8) that two names share exactly when the system takes
// them for one entry: the name itself where names differ by any byte, a folded form where letter
// case, trailing dots and blanks do not count.
std::string same_name_key(std::string_view component);

// Whether the name may be a second, short name of another entry of its folder (an 8.3 alias),
// which no key can tell in advance.
bool may_be_short_alias(std::string_view component);

}  // namespace pallund::platform
