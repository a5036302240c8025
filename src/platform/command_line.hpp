#pragma once
// The program's own arguments as UTF-8 texts, the program's name first.

#include <string>
#include <vector>

namespace pallund::platform {

// `argc` and `argv` as main() received them; a system whose narrow arguments are not UTF-8 reads
// its own wide command line instead.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace pallund::platform
