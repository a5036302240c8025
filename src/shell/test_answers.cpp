/*
 * Reads the environment variables that stand in for a person's answers in tests: a fixed folder
 * choice, and whether message boxes close at once, each logged as one JSON line when a log file is
 * named.
 */
#include "shell/test_answers.hpp"

#include <cstdlib>
#include <fstream>

namespace pallund::shell {
namespace {

// An unset variable and an empty one both count as absent.
const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

const char* kind_name(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Error:
      return "error";
    case MessageKind::Info:
      break;
  }
  return "info";
}

}  // namespace

// The outer empty optional means there is no test answer, so the real dialog runs.
std::optional<std::optional<std::string>> folder_choice_from_test() {
  if (const char* folder = env("PALLUND_TEST_FOLDER_CHOICE")) {
    return std::optional<std::string>(folder);
  }
  return std::nullopt;
}

bool message_answered_by_test(const MessageDialog& dialog, const char* owner_title) {
  const char* autoclose = env("PALLUND_TEST_AUTOCLOSE_DIALOGS");
  // Only the exact text "1" turns auto-closing on.
  if (!autoclose || std::string(autoclose) != "1") return false;
  if (const char* log = env("PALLUND_TEST_DIALOG_LOG")) {
    std::ofstream out(log, std::ios::app);
    Json line{{"title", dialog.title},
              {"text", dialog.text},
              {"kind", kind_name(dialog.kind)},
              {"owner", owner_title ? Json(owner_title) : Json(nullptr)}};
    out << line.dump() << "\n";
  }
  return true;
}

}  // namespace pallund::shell
