#pragma once
// Start-up failures of the shell itself. The program has no console, so the text goes into a
// message box as well as onto the error stream (in the panic form); then the process ends with
// the panic exit code 101 (no panic record exists yet).

#include <source_location>
#include <string>

namespace pallund::win32 {

inline constexpr int kPanicExitCode = 101;

[[noreturn]] void startup_panic(const std::string& text,
                                std::source_location where = std::source_location::current());

// A failure without a location of its own: one line, then exit code 101.
[[noreturn]] void startup_abort(const std::string& line);

}  // namespace pallund::win32
