/*
 * Ends the process on unrecoverable failures. panic takes a copy of the current hook under a
 * mutex, then runs it or prints a default line to stderr, and aborts whether or not the hook
 * returns. run_guarded and the terminate handler turn exceptions into such panics, using the
 * exception's what() text where there is one.
 */
#include "common/panic.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace pallund {
namespace {

std::mutex hook_mutex;
PanicHook& hook_slot() {
  static PanicHook hook;
  return hook;
}

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void default_report(const PanicInfo& info) {
  std::fprintf(stderr, "panicked at %s:%u:%u%s%s\n", info.file.c_str(), info.line, info.column,
               info.text ? ":\n" : "", info.text ? info.text->c_str() : "");
}

}  // namespace

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(hook_mutex);
  hook_slot() = std::move(hook);
}

void panic(std::optional<std::string> text, std::source_location where) {
  PanicInfo info{where.file_name(), where.line(), where.column(), std::move(text)};
  PanicHook hook;
  {
    std::lock_guard lock(hook_mutex);
    hook = hook_slot();
  }
  if (hook) {
    hook(info);
  } else {
    default_report(info);
  }
  std::abort();
}

void run_guarded(const std::function<void()>& body, std::source_location where) {
  try {
    body();
  } catch (...) {
    panic(describe(std::current_exception()), where);
  }
}

void install_terminate_handler() {
  std::set_terminate([] {
    auto error = std::current_exception();
    // std::terminate can run with no exception in flight, so a null pointer gets its own text.
    panic(error ? describe(error) : std::string("terminate called without an active exception"));
  });
}

}  // namespace pallund
