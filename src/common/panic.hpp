#pragma once
// Unrecoverable failures. Every one of them, on any thread, goes through `panic`, which hands it
// to the process-wide hook (the panic record, once installed) and then ends the process.

#include <functional>
#include <optional>
#include <source_location>
#include <string>

namespace pallund {

struct PanicInfo {
  std::string file;
  unsigned line = 0;
  unsigned column = 0;
  std::optional<std::string> text;
};

using PanicHook = std::function<void(const PanicInfo&)>;

// Replaces the default report (a line on the error stream) for every later panic.
void set_panic_hook(PanicHook hook);

[[noreturn]] void panic(std::optional<std::string> text,
                        std::source_location where = std::source_location::current());

// A failed internal check of ours: a panic at the caller's location.
inline void check(bool condition, const char* what,
                  std::source_location where = std::source_location::current()) {
  if (!condition) panic(std::string("check failed: ") + what, where);
}

// Runs `body`; an exception that escapes it becomes a panic at the caller's location.
void run_guarded(const std::function<void()>& body,
                 std::source_location where = std::source_location::current());

// Routes std::terminate (uncaught exceptions included) through `panic`.
void install_terminate_handler();

}  // namespace pallund
