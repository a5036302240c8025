#pragma once
// A short-lived worker with a chosen stack size and name, waited for by its starter.

#include <cstddef>
#include <functional>

#include "common/result.hpp"

namespace pallund::platform {

// Runs `body` on a new thread named `name` with a stack of `stack_bytes` and waits for it to end.
// Fails (with the system's error text) only when the thread cannot be started.
Status run_on_named_thread(const char* name, std::size_t stack_bytes,
                           const std::function<void()>& body);

}  // namespace pallund::platform
