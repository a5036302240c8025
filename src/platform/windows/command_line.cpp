#include "platform/command_line.hpp"

#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

// After windows.h, whose types it uses.
#include <shellapi.h>

namespace pallund::platform {

// main()'s narrow arguments are in the ANSI code page; the wide command line holds them all.
std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (words == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(windows::narrow(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace pallund::platform
