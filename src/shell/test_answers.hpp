#pragma once
// What test builds answer in place of a person at the screen, read from the environment; shared
// by the window backends' test seams, which only automation builds link.

#include <optional>
#include <string>

#include "shell/app_handle.hpp"

namespace pallund::shell {

// PALLUND_TEST_FOLDER_CHOICE: the folder every choice returns, when it is set.
std::optional<std::optional<std::string>> folder_choice_from_test();

// PALLUND_TEST_AUTOCLOSE_DIALOGS=1 closes message boxes at once; PALLUND_TEST_DIALOG_LOG names a
// file that gets one JSON line per box, with the title of the window it belongs to (null for
// none). True when the box is answered so.
bool message_answered_by_test(const MessageDialog& dialog, const char* owner_title);

}  // namespace pallund::shell
