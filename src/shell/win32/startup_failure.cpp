#include "shell/win32/startup_failure.hpp"

#include <windows.h>

#include <cstdio>

#include "platform/process_exit.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr wchar_t kTitle[] = L"Pallund Launcher";

// No owner: the window may not exist. Without a desktop (a test under Wine) it returns at once.
void show(const std::string& text) {
  MessageBoxW(nullptr, wide(text).c_str(), kTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void startup_panic(const std::string& text, std::source_location where) {
  std::fprintf(stderr, "panicked at %s:%u:%u:\n%s\n", where.file_name(),
               static_cast<unsigned>(where.line()), static_cast<unsigned>(where.column()),
               text.c_str());
  std::fflush(stderr);
  show(text);
  platform::exit_immediately(kPanicExitCode);
}

void startup_abort(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  show(line);
  platform::exit_immediately(kPanicExitCode);
}

}  // namespace pallund::win32
