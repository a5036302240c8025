#pragma once
// The one way onto the GTK main loop: work posted from any thread runs there in posting order.

#include <functional>

namespace pallund::gtk {

// Remembers the calling thread as the main thread; call once before the loop runs.
void init_main_queue();

bool on_main_thread();

// Queues `work` behind everything posted before it; an exception from it becomes a panic.
void post_to_main(std::function<void()> work);

}  // namespace pallund::gtk
