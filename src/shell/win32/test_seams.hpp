#pragma once
// Answers that test builds give in place of a person at the screen: the folder dialog and message
// boxes of the window backend. The normal build links the variant that answers nothing.

#include <optional>
#include <string>

#include "shell/app_handle.hpp"

namespace pallund::win32 {

// The folder a test chose, when one is set.
std::optional<std::optional<std::string>> folder_choice_for_test();

// True when a test closes message boxes at once (after recording their text).
bool answer_message_for_test(const shell::MessageDialog& dialog);

}  // namespace pallund::win32
