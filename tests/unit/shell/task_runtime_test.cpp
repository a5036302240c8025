#include "shell/task_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <vector>

namespace pallund::testing {
namespace {

std::atomic<int> threads_gone{0};

// Stands for the state a library keeps per thread (OpenSSL's) and frees only when the thread
// exits, after the task has answered.
struct ThreadExitWork {
  ~ThreadExitWork() { threads_gone.fetch_add(1); }
};
thread_local ThreadExitWork exit_work;

void touch_thread_state() {
  (void)&exit_work;
}

TEST(TaskRuntime, TasksRunAtOnceAndWaitingCoversTheirThreadsExitWork) {
  constexpr int kTasks = 6;
  threads_gone = 0;
  std::latch all_started(kTasks);
  std::vector<std::promise<void>> replies(kTasks);
  std::vector<std::future<void>> answered;
  for (auto& reply : replies) answered.push_back(reply.get_future());
  for (int i = 0; i < kTasks; ++i) {
    shell::spawn_task([&, i] {
      touch_thread_state();
      // Ends only once every task runs: tasks that waited for one another would never get here.
      all_started.arrive_and_wait();
      // A task that starts another one, as an extension may; it counts as well.
      if (i % 2 == 0) shell::spawn_task(touch_thread_state);
      replies[static_cast<size_t>(i)].set_value();
    });
  }
  for (auto& reply : answered) reply.get();
  shell::wait_for_tasks();
  EXPECT_EQ(threads_gone.load(), kTasks + kTasks / 2);
}

}  // namespace
}  // namespace pallund::testing
