// launcher-invoke NAME 'JSON-ARGS': runs one host command through the launcher's own bridge and
// dispatcher without a window, printing each event and then the answer as one JSON line each.

#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>

#include "app/dispatcher.hpp"
#include "config/app_identity.hpp"
#include "config/permissions.hpp"
#include "shell/headless/headless_app.hpp"
#include "shell/task_runtime.hpp"

using pallund::Json;

namespace {

// As the bridge writes them: bytes that are not UTF-8 (names from a package) become U+FFFD.
std::string line(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: launcher-invoke NAME ['JSON-ARGS']\n";
    return 2;
  }
  Json args = Json::object();
  if (argc == 3) {
    args = Json::parse(argv[2], nullptr, false);
    if (args.is_discarded()) {
      std::cerr << "launcher-invoke: the arguments are not valid JSON\n";
      return 2;
    }
  }
  auto app = std::make_shared<pallund::shell::HeadlessApp>(pallund::config::kIdentifier);
  std::mutex out;
  app->on_event([&out](const pallund::shell::RecordedEvent& event) {
    std::lock_guard lock(out);
    std::cout << line(Json{{"event", event.name}, {"payload", event.payload}}) << std::endl;
  });
  pallund::shell::Extensions extensions;
  pallund::shell::Bridge bridge(app, pallund::app::dispatch_command, extensions,
                                pallund::config::operation_allowed);
  auto outcome = pallund::shell::invoke_and_wait(bridge, argv[1], std::move(args));
  // The answer comes before its task thread has ended; exit() must not run under it.
  pallund::shell::wait_for_tasks();
  std::lock_guard lock(out);
  for (int code : app->exit_requests()) std::cout << line(Json{{"exit", code}}) << "\n";
  std::cout << line(Json{{outcome.ok ? "ok" : "err", outcome.value}}) << std::endl;
  return outcome.ok ? 0 : 1;
}
