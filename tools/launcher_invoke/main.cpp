// launcher-invoke [--ca-file FILE] [--batch-output] NAME 'JSON-ARGS': runs one host command
// through the launcher's own bridge and dispatcher without a window, printing each event and then
// the answer as one JSON line each. --ca-file adds a CA the client commands trust (the build's
// setting otherwise). Each event line is written out as it comes, unless --batch-output asks for
// the output in blocks (for benchmarks, where a write per event of tens of thousands would be
// the tool's own cost).
// launcher-invoke --start-up: runs the launcher's setup hook as a start would, without a window.
// launcher-invoke --self-update: the update screen's calls with the program's own extensions: the
// self-updater's check and, when it offers an update, its download and installer start; ends with
// the exit code the updater asked for (1 when it asked for none).

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string_view>

#include "app/dispatcher.hpp"
#include "app/make_extensions.hpp"
#include "app/shell_context.hpp"
#include "app/start_up.hpp"
#include "config/app_identity.hpp"
#include "config/permissions.hpp"
#include "shell/headless/headless_app.hpp"
#include "shell/task_runtime.hpp"

using pallund::Json;
using pallund::JsonText;

namespace {

// As the bridge writes them: bytes that are not UTF-8 (names from a package) become U+FFFD.
std::string line(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// In its pieces: a joined text is never copied into one string here.
void write_text(const JsonText& text) {
  std::cout << text.head() << text.middle() << text.tail();
}

void print_answer(std::mutex& out, const pallund::shell::InvokeOutcome& outcome) {
  std::lock_guard lock(out);
  std::cout << line(Json{{outcome.ok ? "ok" : "err", outcome.value}}) << std::endl;
}

int self_update(const std::shared_ptr<pallund::shell::HeadlessApp>& app, std::mutex& out,
                pallund::client::TransferSettings transfer) {
  auto context = pallund::app::make_shell_context();
  if (!context) {
    std::cerr << "launcher-invoke: " << context.error() << "\n";
    return 3;
  }
  pallund::shell::Extensions extensions = pallund::app::make_extensions(*context);
  pallund::shell::Bridge bridge(app, pallund::app::command_handler(std::move(transfer)), extensions,
                                pallund::config::operation_allowed);
  auto check = pallund::shell::invoke_and_wait(bridge, "plugin:updater|check", Json::object());
  print_answer(out, check);
  if (check.ok && check.value.is_object()) {
    auto install = pallund::shell::invoke_and_wait(
        bridge, "plugin:updater|download_and_install",
        Json{{"rid", check.value["rid"]}, {"channel", "updater:progress"}});
    pallund::shell::wait_for_tasks();
    print_answer(out, install);
  }
  pallund::shell::wait_for_tasks();
  const auto exits = app->exit_requests();
  std::lock_guard lock(out);
  for (int code : exits) std::cout << line(Json{{"exit", code}}) << "\n";
  std::cout.flush();
  return exits.empty() ? 1 : exits.front();
}

int invoke(int argc, char** argv) {
  pallund::client::TransferSettings transfer = pallund::app::configured_transfer_settings();
  int first = 1;
  bool batch_output = false;
  for (;;) {
    if (argc > first + 1 && std::string_view(argv[first]) == "--ca-file") {
      transfer.extra_ca_file = argv[first + 1];
      first += 2;
    } else if (argc > first && std::string_view(argv[first]) == "--batch-output") {
      batch_output = true;
      first += 1;
    } else {
      break;
    }
  }
  const int rest = argc - first;
  if (rest < 1 || rest > 2) {
    std::cerr << "usage: launcher-invoke [--ca-file FILE] [--batch-output] NAME ['JSON-ARGS'] | "
                 "launcher-invoke --start-up | launcher-invoke [--ca-file FILE] --self-update\n";
    return 2;
  }
  if (rest == 1 && std::string_view(argv[first]) == "--start-up") {
    pallund::shell::HeadlessApp app(pallund::config::kIdentifier);
    pallund::app::start_up(app, pallund::startup::system_setup_environment());
    return 0;
  }
  auto app = std::make_shared<pallund::shell::HeadlessApp>(pallund::config::kIdentifier);
  std::mutex out;
  // The payload as the page receives it, never parsed or written again: the last event of a
  // verification holds every result.
  app->on_event([&out, batch_output](const std::string& event, const JsonText& payload) {
    const std::string head = "{\"event\":" + line(Json(event)) + ",\"payload\":";
    std::lock_guard lock(out);
    std::cout << head;
    write_text(payload);
    std::cout << "}\n";
    if (!batch_output) std::cout.flush();
  });
  if (rest == 1 && std::string_view(argv[first]) == "--self-update") {
    return self_update(app, out, std::move(transfer));
  }
  Json args = Json::object();
  if (rest == 2) {
    args = Json::parse(argv[first + 1], nullptr, false);
    if (args.is_discarded()) {
      std::cerr << "launcher-invoke: the arguments are not valid JSON\n";
      return 2;
    }
  }
  pallund::shell::Extensions extensions;
  pallund::shell::Bridge bridge(app, pallund::app::command_handler(std::move(transfer)), extensions,
                                pallund::config::operation_allowed);
  auto answer = pallund::shell::invoke_and_wait_text(bridge, argv[first], std::move(args));
  // The answer comes before its task thread has ended; exit() must not run under it.
  pallund::shell::wait_for_tasks();
  std::lock_guard lock(out);
  for (int code : app->exit_requests()) std::cout << line(Json{{"exit", code}}) << "\n";
  std::cout << (answer.ok ? "{\"ok\":" : "{\"err\":");
  write_text(answer.value);
  std::cout << "}" << std::endl;
  return answer.ok ? 0 : 1;
}

}  // namespace

// An exception that escapes is a fault of ours; it is reported as one instead of aborting with a
// core dump that a calling test would only see as a signal.
int main(int argc, char** argv) {
  // Nothing here writes through C's stdio; the stream's own buffer spares a call per piece.
  std::ios::sync_with_stdio(false);
  try {
    return invoke(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "launcher-invoke: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "launcher-invoke: an unknown exception\n";
  }
  return 3;
}
