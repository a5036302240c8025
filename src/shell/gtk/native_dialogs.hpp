#pragma once
// Modal native dialogs; main thread only. Each runs to completion before it returns.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "shell/app_handle.hpp"

namespace pallund::gtk {

void run_message_dialog(const shell::MessageDialog& dialog, GtkWindow* owner);

std::optional<std::string> run_folder_dialog(const std::string& title, GtkWindow* owner);

}  // namespace pallund::gtk
