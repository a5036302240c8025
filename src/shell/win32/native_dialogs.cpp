/*
 * Shows native modal dialogs: a message box whose icon follows the message kind, and the shell's
 * folder picker, which returns the chosen folder as UTF-8. Either dialog may first be answered by
 * the test seams, in which case nothing is shown.
 */
#include "shell/win32/native_dialogs.hpp"

#include <shobjidl.h>
#include <wrl/client.h>

#include <filesystem>

#include "platform/path_encoding.hpp"
#include "shell/win32/test_seams.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {

void run_message_dialog(const shell::MessageDialog& dialog) {
  if (answer_message_for_test(dialog)) return;
  UINT icon = MB_ICONINFORMATION;
  if (dialog.kind == shell::MessageKind::Warning) icon = MB_ICONWARNING;
  if (dialog.kind == shell::MessageKind::Error) icon = MB_ICONERROR;
  // With MB_TASKMODAL and no owner, the calling thread's top-level windows are disabled while the
  // box is open.
  MessageBoxW(nullptr, wide(dialog.text).c_str(), wide(dialog.title).c_str(),
              MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | icon);
}

std::optional<std::string> run_folder_dialog(const std::string& title, HWND owner) {
  if (auto answer = folder_choice_for_test()) return *answer;
  Microsoft::WRL::ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog)))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The existing options are kept; the three added ones restrict the choice to existing
  // file-system folders.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(wide(title).c_str());
  // A failed Show, cancelling included, gives no folder.
  if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, too
  Microsoft::WRL::ComPtr<IShellItem> item;
  if (FAILED(dialog->GetResult(&item)) || !item) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::string chosen = folder_text(path);
  // The path is allocated by COM and freed once it has been converted.
  CoTaskMemFree(path);
  return chosen;
}

std::string folder_text(std::wstring_view path) {
  return platform::path_to_utf8(std::filesystem::path(path));
}

}  // namespace pallund::win32
