/*
 * Runs modal GTK dialogs for messages and for choosing a folder, each inside the nested loop of
 * gtk_dialog_run. A test seam gets the chance to answer first, in which case no dialog is shown.
 */
#include "shell/gtk/native_dialogs.hpp"

#include "shell/gtk/gobject_owner.hpp"
#include "shell/gtk/test_seams.hpp"

namespace pallund::gtk {
namespace {

GtkMessageType message_type(shell::MessageKind kind) {
  switch (kind) {
    case shell::MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case shell::MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case shell::MessageKind::Info:
      break;
  }
  // Info and any value outside the enum both end here, so every kind maps to some message type.
  return GTK_MESSAGE_INFO;
}

}  // namespace

void run_message_dialog(const shell::MessageDialog& dialog, GtkWindow* owner) {
  if (answer_message_for_test(dialog, owner)) return;
  // The text is passed through "%s", so percent signs in it are shown as written. The owner
  // destroys the dialog on return, which gtk_dialog_run does not do.
  const WidgetOwner box(gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, message_type(dialog.kind),
                                               GTK_BUTTONS_OK, "%s", dialog.text.c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), dialog.title.c_str());
  gtk_window_set_modal(GTK_WINDOW(box.get()), TRUE);
  gtk_dialog_run(GTK_DIALOG(box.get()));
}

std::optional<std::string> run_folder_dialog(const std::string& title, GtkWindow* owner) {
  if (auto answer = folder_choice_for_test()) return *answer;
  // Button labels follow the page's language.
  const WidgetOwner held(gtk_file_chooser_dialog_new(
      title.c_str(), owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Mégse", GTK_RESPONSE_CANCEL,
      "Kiválasztás", GTK_RESPONSE_ACCEPT, nullptr));
  GtkWidget* chooser = held.get();
  gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), FALSE);
  std::optional<std::string> chosen;
  // Cancelling, closing the dialog or a selection without a local filename all leave the result
  // empty.
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      chosen = path;
      // The filename is a newly allocated copy, so it is freed once it has been copied into the
      // std::string.
      g_free(path);
    }
  }
  return chosen;
}

}  // namespace pallund::gtk
