/*
 * Routes each page command by exact name through a fixed table of rows, each of which decodes its
 * arguments, calls one launcher function and turns the result into reply JSON. run_and_answer
 * resolves the call's reply with that JSON or rejects it with the error text. Rows marked as tasks
 * hand the whole moved call to a spawned task; the others answer on the calling thread before
 * dispatch returns. command_handler binds dispatch_command to transfer settings that it owns, and
 * configured_transfer_settings supplies the build's CA file for those settings.
 */
#include "app/dispatcher.hpp"

#include <array>
#include <functional>

#include "client/download/download_client.hpp"
#include "client/uninstall/uninstall_client.hpp"
#include "client/update/install_state.hpp"
#include "client/verify/result_text.hpp"
#include "client/verify/verify_install.hpp"
#include "config/app_context.hpp"
#include "launcher/flags/flags.hpp"
#include "launcher/folders/folder_probe.hpp"
#include "launcher/settings/install_settings.hpp"
#include "shell/arguments.hpp"
#include "shell/task_runtime.hpp"

namespace pallund::app {
namespace {

using client::TransferSettings;
using shell::AppHandle;
using shell::Arguments;
using Outcome = Result<JsonText>;

// Turns a command's typed result into the reply value (null for commands that return nothing).
template <typename T>
Outcome to_outcome(Result<T> result) {
  // The value goes through Json into JsonText; a failure keeps its error unchanged.
  if (!result) return fail(std::move(result).error());
  return JsonText(Json(std::move(result).value()));
}
// A Status carries no value on success, so the reply is a default JsonText.
Outcome to_outcome(Status result) {
  if (!result) return fail(std::move(result).error());
  return JsonText();
}
// A verification answers with a record per listed file: written straight from the results.
Outcome to_outcome(Result<client::VerifyResult> result) {
  if (!result) return fail(std::move(result).error());
  return client::reply_text(*result);
}

// Decodes every argument first (in row order, stopping at the first bad one), then runs.
// NOLINTBEGIN(bugprone-macro-parentheses): `var` is the name being declared, not an expression.
#define PALLUND_DECODE(var, expr) \
  auto var = (expr);              \
  if (!var) return fail(std::move(var).error())
// NOLINTEND(bugprone-macro-parentheses)

struct Row {
  // Compared exactly with the call's name; a row is found only on a full match.
  std::string_view name;
  // True runs the row on a spawned task; here the three client-data commands that take transfer
  // settings are the task rows.
  bool task;
  // A plain function pointer: the row lambdas capture nothing, so they convert to it.
  Outcome (*run)(const AppHandle& app, const Arguments& args, const TransferSettings& transfer);
};

// Adding a row means raising the array size as well, or the initializer has too many elements and
// fails to compile.
const std::array<Row, 14> kTable{{
    {"has_flag", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       // E.g. a has_flag call without "name": args.text fails and the call is rejected with that
       // error before flags::has_flag runs.
       PALLUND_DECODE(name, args.text("name"));
       return to_outcome(flags::has_flag(app, *name));
     }},
    {"set_flag", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(name, args.text("name"));
       return to_outcome(flags::set_flag(app, *name));
     }},
    {"has_unread_news", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(latest, args.u32("latestNewsId"));
       return to_outcome(flags::has_unread_news(app, *latest));
     }},
    {"get_last_seen_news_id", false,
     [](const AppHandle& app, const Arguments&, const TransferSettings&) -> Outcome {
       return to_outcome(flags::get_last_seen_news_id(app));
     }},
    {"set_last_seen_news_id", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(id, args.u32("newsId"));
       return to_outcome(flags::set_last_seen_news_id(app, *id));
     }},
    {"can_write_dir", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(path, args.text("path"));
       return to_outcome(folders::can_write_dir(app, *path));
     }},
    {"open_install_dir", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(folder, args.text("folderName"));
       return to_outcome(folders::open_install_dir(app, *folder));
     }},
    {"load_install_path", false,
     [](const AppHandle& app, const Arguments&, const TransferSettings&) -> Outcome {
       return to_outcome(settings::load_install_path(app));
     }},
    {"save_install_path", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(path, args.text("installPath"));
       return to_outcome(settings::save_install_path(app, *path));
     }},
    {"is_client_installed", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(dir, args.text("clientDir"));
       // is_client_installed returns a plain value, not a Result, so after decoding this row
       // cannot fail.
       return JsonText(Json(client::is_client_installed(app, *dir)));
     }},
    {"uninstall_client", false,
     [](const AppHandle& app, const Arguments& args, const TransferSettings&) -> Outcome {
       PALLUND_DECODE(delete_user_data, args.boolean("deleteUserData"));
       return to_outcome(client::uninstall_client(app, *delete_user_data));
     }},
    {"check_client_update", true,
     [](const AppHandle& app, const Arguments& args, const TransferSettings& transfer) -> Outcome {
       // Arguments are decoded in the order listed, so a call missing both gets the manifestUrl
       // error.
       PALLUND_DECODE(url, args.text("manifestUrl"));
       PALLUND_DECODE(dir, args.text("clientDir"));
       return to_outcome(client::check_client_update(app, transfer, *url, *dir));
     }},
    {"download_client", true,
     [](const AppHandle& app, const Arguments& args, const TransferSettings& transfer) -> Outcome {
       PALLUND_DECODE(url, args.text("manifestUrl"));
       PALLUND_DECODE(target, args.text("targetDir"));
       PALLUND_DECODE(event, args.text("eventName"));
       return to_outcome(client::download_client(app, transfer, *url, *target, *event));
     }},
    {"verify_install_checksums", true,
     [](const AppHandle& app, const Arguments& args, const TransferSettings& transfer) -> Outcome {
       PALLUND_DECODE(url, args.text("checksumJsonUrl"));
       PALLUND_DECODE(path, args.text("installPath"));
       PALLUND_DECODE(event, args.text("eventName"));
       return to_outcome(client::verify_install_checksums(app, transfer, *url, *path, *event));
     }},
}};

#undef PALLUND_DECODE

// Runs one row and settles the call's reply exactly once, with either the outcome's value or its
// error.
void run_and_answer(const Row& row, const shell::CommandCall& call,
                    const TransferSettings& transfer) {
  Outcome outcome = row.run(*call.app, Arguments(row.name, call.args), transfer);
  if (outcome) {
    call.reply.resolve(std::move(outcome).value());
  } else {
    call.reply.reject(outcome.error());
  }
}

}  // namespace

// Scans rows in order and stops at the first name match; the names are distinct, so at most one
// row ever runs.
bool dispatch_command(shell::CommandCall& call, const TransferSettings& transfer) {
  for (const Row& row : kTable) {
    if (row.name != call.name) continue;
    if (!row.task) {
      run_and_answer(row, call, transfer);
    } else {
      // The whole call moves into the task; nobody keeps or waits for the task.
      shell::spawn_task(
          [&row, owned = std::move(call), transfer] { run_and_answer(row, owned, transfer); });
    }
    // True in both cases; for a task row the reply settles later, and call is left moved-from.
    return true;
  }
  // No row matched: the call was not touched, so another handler may take it.
  return false;
}

shell::CommandHandler command_handler(TransferSettings transfer) {
  // The settings are moved into the handler once and passed by reference to every dispatch.
  return [transfer = std::move(transfer)](shell::CommandCall& call) {
    return dispatch_command(call, transfer);
  };
}

TransferSettings configured_transfer_settings() {
  TransferSettings transfer;
  // Only the CA file is set; every other transfer setting keeps its default.
  transfer.extra_ca_file = config::client_ca_file();
  return transfer;
}

}  // namespace pallund::app
