/*
 * Answers nothing: no test folder is set and message boxes stay open for a person.
 */
#include "shell/win32/test_seams.hpp"

namespace pallund::win32 {

std::optional<std::optional<std::string>> folder_choice_for_test() {
  return std::nullopt;
}

bool answer_message_for_test(const shell::MessageDialog&) {
  return false;
}

}  // namespace pallund::win32
