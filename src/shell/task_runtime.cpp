#include "shell/task_runtime.hpp"

#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/panic.hpp"

namespace pallund::shell {
namespace {

// The threads of running tasks, and the thread of the task that ended last. Each ending task
// joins the one that ended before it, so ended threads never pile up and only wait_for_tasks
// ever waits on a task.
struct Workers {
  std::mutex mutex;
  std::condition_variable idle;
  std::list<std::thread> running;
  std::thread last_ended;
};

Workers& workers() {
  // Never destroyed: the window ends while task threads may still run.
  static auto* instance = new Workers;
  return *instance;
}

void finish(Workers& all, std::list<std::thread>::iterator self) {
  std::thread previous;
  {
    std::lock_guard lock(all.mutex);
    previous = std::exchange(all.last_ended, std::move(*self));
    all.running.erase(self);
    if (all.running.empty()) all.idle.notify_all();
  }
  if (previous.joinable()) previous.join();
}

}  // namespace

void spawn_task(std::function<void()> task) {
  Workers& all = workers();
  std::lock_guard lock(all.mutex);
  // The task's own end step takes the lock, so it finds its thread object already in place.
  auto self = all.running.emplace(all.running.end());
  try {
    *self = std::thread([&all, self, task = std::move(task)]() mutable {
      run_guarded(task);
      task = nullptr;  // the call's captures go before the task counts as ended
      finish(all, self);
    });
  } catch (const std::system_error& error) {
    all.running.erase(self);
    panic(std::string("unable to start a task thread: ") + error.what());
  }
}

void wait_for_tasks() {
  Workers& all = workers();
  std::thread last;
  {
    std::unique_lock lock(all.mutex);
    all.idle.wait(lock, [&] { return all.running.empty(); });
    last = std::move(all.last_ended);
  }
  // Each ended thread joined the one before it, so joining the last waits for them all.
  if (last.joinable()) last.join();
}

}  // namespace pallund::shell
