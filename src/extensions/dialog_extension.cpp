/*
 * Serves the page's "dialog" operations. message and open check their arguments on the calling
 * thread and reject bad ones at once. They then hand the wait for the user to spawn_task,
 * capturing the app and the reply by value. ask, confirm and save are rejected, and other
 * operations return false. Validation errors quote the full command name.
 */
#include "extensions/dialog_extension.hpp"

#include "shell/arguments.hpp"
#include "shell/task_runtime.hpp"

namespace pallund::extensions {

namespace {

// Optional text arguments: absent or null means empty.
Result<std::string> optional_text(const Json& args, const char* key, const std::string& command) {
  // Non-object arguments, or a missing or null key, give empty text; any other present value is
  // read by shell::Arguments, and its failure becomes the result.
  if (!args.is_object() || !args.contains(key) || args[key].is_null()) return std::string();
  return shell::Arguments(command, args).text(key);
}

bool flag(const Json& args, const char* key) {
  auto it = args.find(key);
  // Only a JSON true counts; an absent, false or non-boolean value reads as false.
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

Result<shell::MessageKind> message_kind(const Json& args) {
  auto kind = optional_text(args, "kind", "plugin:dialog|message");
  if (!kind) return fail(kind.error());
  // An absent, null or empty kind means Info; any other string, such as "fatal", fails with the
  // text below.
  if (kind->empty() || *kind == "info") return shell::MessageKind::Info;
  if (*kind == "warning") return shell::MessageKind::Warning;
  if (*kind == "error") return shell::MessageKind::Error;
  return fail(
      "invalid arguments for command plugin:dialog|message: key kind expects \"info\", "
      "\"warning\" or \"error\", got the string \"" +
      *kind + "\"");
}

void message(shell::ExtensionCall& call) {
  const std::string command = "plugin:dialog|message";
  auto text = shell::Arguments(command, call.args).text("message");
  auto title = optional_text(call.args, "title", command);
  auto kind = message_kind(call.args);
  // All three are parsed before any is checked, and the first failure in the order message, title,
  // kind is the one reported.
  if (!text || !title || !kind) {
    call.reply.reject(!text ? text.error() : !title ? title.error() : kind.error());
    return;
  }
  shell::MessageDialog dialog{std::move(*title), std::move(*text), *kind};
  // The task may run after handle returns, so it holds its own copies of app, reply and dialog;
  // the reply resolves to null once show_message returns.
  shell::spawn_task([app = call.app, reply = call.reply, dialog = std::move(dialog)] {
    app->show_message(dialog);
    reply.resolve(nullptr);
  });
}

void open(shell::ExtensionCall& call) {
  const std::string command = "plugin:dialog|open";
  auto title = optional_text(call.args, "title", command);
  if (!title) {
    call.reply.reject(title.error());
    return;
  }
  // Only the one kind of choice the platform offers: a single folder.
  if (!flag(call.args, "directory") || flag(call.args, "multiple")) {
    call.reply.reject(
        "plugin:dialog|open supports only the choice of one folder "
        "(directory: true, multiple: false)");
    return;
  }
  shell::spawn_task([app = call.app, reply = call.reply, title = std::move(*title)] {
    auto chosen = app->choose_folder(title);
    // Resolves to the chosen folder, or to null when choose_folder returns none.
    reply.resolve(chosen ? Json(*chosen) : Json(nullptr));
  });
}

}  // namespace

bool DialogExtension::handle(shell::ExtensionCall& call) {
  if (call.operation == "message") {
    message(call);
  } else if (call.operation == "open") {
    open(call);
  } else if (call.operation == "ask" || call.operation == "confirm" || call.operation == "save") {
    call.reply.reject("plugin:dialog|" + call.operation + " is not supported");
  } else {
    return false;
  }
  return true;
}

}  // namespace pallund::extensions
