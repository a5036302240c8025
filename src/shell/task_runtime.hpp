#pragma once
// The asynchronous task runtime: every task gets a worker of its own, so any number run at once
// and none waits for another.

#include <functional>

namespace pallund::shell {

void spawn_task(std::function<void()> task);

// Returns once every task started so far, and every task started by those, has ended and its
// thread is gone, thread-exit cleanup included. A process that ends through exit() calls it
// first (not from a task): exit handlers such as OpenSSL's free the state of every thread and
// must not run while a task thread, its reply already sent, still frees its own. The window
// ends with _Exit instead and waits for nothing.
void wait_for_tasks();

}  // namespace pallund::shell
