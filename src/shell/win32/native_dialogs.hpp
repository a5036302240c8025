#pragma once
// Modal native dialogs. Each runs to completion before it returns.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"

namespace pallund::win32 {

// Any thread; modal to the windows of the calling thread.
void run_message_dialog(const shell::MessageDialog& dialog);

// A thread of a single-threaded COM apartment (the window's thread); the chosen folder, none
// when the user cancels.
std::optional<std::string> run_folder_dialog(const std::string& title, HWND owner);

// A chosen folder as the rest of the launcher holds paths: every name Windows allows, unpaired
// surrogates too, comes back as the same path.
std::string folder_text(std::wstring_view path);

}  // namespace pallund::win32
