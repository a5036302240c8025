#pragma once
// Names of the temporary files that replace files of the install folder whole: written beside
// their target, then renamed over it. Recognisably the launcher's, so that those a killed process
// left can be found again; short whatever the target's name.

#include <cstddef>
#include <string>

namespace pallund::client {

// A name of its own for each `index` under `token` (a random text for one run).
std::string part_name(const std::string& token, std::size_t index);
// A fresh random token.
std::string part_token();
bool is_part_name(const std::string& name);

}  // namespace pallund::client
