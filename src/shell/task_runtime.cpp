#include "shell/task_runtime.hpp"

#include <thread>

#include "common/panic.hpp"

namespace pallund::shell {

void spawn_task(std::function<void()> task) {
  std::thread([task = std::move(task)] { run_guarded(task); }).detach();
}

}  // namespace pallund::shell
