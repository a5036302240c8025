#pragma once
// The asynchronous task runtime: every task gets a worker of its own, so any number run at once
// and none waits for another.

#include <functional>

namespace pallund::shell {

void spawn_task(std::function<void()> task);

}  // namespace pallund::shell
