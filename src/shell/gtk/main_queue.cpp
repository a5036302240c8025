#include "shell/gtk/main_queue.hpp"

#include <glib.h>

#include <deque>
#include <mutex>
#include <thread>

#include "common/panic.hpp"

namespace pallund::gtk {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
  bool scheduled = false;
  std::thread::id main_thread;
};

Queue& queue() {
  static Queue instance;
  return instance;
}

void schedule_drain();

// One item per idle source, and the next source is armed before the item runs: an item that
// runs a nested loop (a modal dialog) does not hold up the items behind it.
gboolean drain(gpointer) {
  Queue& q = queue();
  std::function<void()> next;
  {
    std::lock_guard lock(q.mutex);
    next = std::move(q.work.front());
    q.work.pop_front();
    if (q.work.empty()) {
      q.scheduled = false;
    } else {
      schedule_drain();
    }
  }
  run_guarded(next);
  return G_SOURCE_REMOVE;
}

void schedule_drain() {
  g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
}

}  // namespace

void init_main_queue() {
  queue().main_thread = std::this_thread::get_id();
}

bool on_main_thread() {
  return std::this_thread::get_id() == queue().main_thread;
}

void post_to_main(std::function<void()> work) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.work.push_back(std::move(work));
  // At most one drain source is pending at a time, so nothing overtakes what came earlier.
  if (!q.scheduled) {
    q.scheduled = true;
    schedule_drain();
  }
}

}  // namespace pallund::gtk
