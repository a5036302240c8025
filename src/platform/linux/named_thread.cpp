/*
 * Runs a callable synchronously on a new named pthread with a chosen stack size, returning only
 * after it has finished.
 */
#include "platform/named_thread.hpp"

#include <pthread.h>

#include <system_error>

#include "platform/os_error.hpp"

namespace pallund::platform {
namespace {

struct Start {
  const char* name;
  const std::function<void()>* body;
};

// The name is set from inside the new thread; a failure, such as a Linux name over 15 bytes, is
// ignored.
void* thread_main(void* raw) {
  auto* start = static_cast<Start*>(raw);
  pthread_setname_np(pthread_self(), start->name);
  (*start->body)();
  return nullptr;
}

std::string error_text(int code) {
  return io_error_text(std::error_code(code, std::system_category()));
}

}  // namespace

Status run_on_named_thread(const char* name, std::size_t stack_bytes,
                           const std::function<void()>& body) {
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes)) return fail(error_text(error));
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  // Start lives on the caller's stack; that holds because the join below waits for the thread.
  Start start{name, &body};
  pthread_t thread{};
  // A refused stack size skips creation, but the attributes are still destroyed.
  if (error == 0) error = pthread_create(&thread, &attributes, thread_main, &start);
  pthread_attr_destroy(&attributes);
  if (error) return fail(error_text(error));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace pallund::platform
