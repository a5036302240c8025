#include "shell/test_answers.hpp"
#include "shell/win32/test_seams.hpp"

namespace pallund::win32 {

std::optional<std::optional<std::string>> folder_choice_for_test() {
  return shell::folder_choice_from_test();
}

// The message boxes have no owner window.
bool answer_message_for_test(const shell::MessageDialog& dialog) {
  return shell::message_answered_by_test(dialog, nullptr);
}

}  // namespace pallund::win32
