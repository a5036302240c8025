#pragma once
// Temporary files that an extraction killed half-way left beside their targets.

#include <string>

namespace pallund::client {

// Removes every such file in the install folder's tree; links are never entered, and a folder
// that cannot be listed is passed over (what it holds is no worse than before).
void remove_leftover_parts(const std::string& target_dir);

}  // namespace pallund::client
