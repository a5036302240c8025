/*
 * Reports a failure during start-up and ends the process at once with kPanicExitCode;
 * startup_panic adds the caller's file, line and column, while startup_abort prints the text
 * alone.
 */
#include "shell/gtk/startup_failure.hpp"

#include <cstdio>

#include "platform/process_exit.hpp"

namespace pallund::gtk {

void startup_panic(const std::string& text, std::source_location where) {
  std::fprintf(stderr, "panicked at %s:%u:%u:\n%s\n", where.file_name(),
               static_cast<unsigned>(where.line()), static_cast<unsigned>(where.column()),
               text.c_str());
  std::fflush(stderr);
  platform::exit_immediately(kPanicExitCode);
}

void startup_abort(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  platform::exit_immediately(kPanicExitCode);
}

}  // namespace pallund::gtk
