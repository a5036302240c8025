#include "shell/win32/win32_app_handle.hpp"

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <future>

#include "platform/app_dirs.hpp"
#include "platform/opener.hpp"
#include "platform/path_encoding.hpp"
#include "shell/win32/native_dialogs.hpp"

namespace pallund::win32 {

Win32AppHandle::Win32AppHandle(std::string identifier,
                               std::shared_ptr<shell::EventRegistry> registry, PageLink& page,
                               WindowQueue& queue, std::function<void(int)> exit,
                               std::function<HWND()> owner)
    : identifier_(std::move(identifier)),
      registry_(std::move(registry)),
      page_(page),
      queue_(queue),
      exit_(std::move(exit)),
      owner_(std::move(owner)) {}

Result<std::filesystem::path> Win32AppHandle::app_data_dir() const {
  return platform::resolve_app_dir(platform::AppDir::Data, identifier_);
}

Result<std::filesystem::path> Win32AppHandle::app_cache_dir() const {
  return platform::resolve_app_dir(platform::AppDir::Cache, identifier_);
}

void Win32AppHandle::send_event(const std::string& event, const JsonText& payload) const {
  if (registry_->has_listeners(event)) page_.send_event(event, payload);
}

void Win32AppHandle::request_exit(int code) const {
  queue_.post([exit = exit_, code] { exit(code); });
}

Status Win32AppHandle::open_with_system(const std::string& path_or_url) const {
  return platform::open_with_default_handler(path_or_url);
}

// Explorer opens the folder with the entry selected and returns at once. It needs COM on the
// calling thread, which may be any worker; where the entry cannot be named (it is gone, say),
// the folder that held it opens instead.
Status Win32AppHandle::reveal_in_file_manager(const std::string& path) const {
  std::wstring native = platform::path_from_utf8(path).native();
  std::replace(native.begin(), native.end(), L'/', L'\\');
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  PIDLIST_ABSOLUTE item = nullptr;
  HRESULT shown = SHParseDisplayName(native.c_str(), nullptr, &item, 0, nullptr);
  if (SUCCEEDED(shown)) {
    shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (SUCCEEDED(shown)) return {};
  return open_with_system(platform::path_to_utf8(std::filesystem::path(native).parent_path()));
}

// A message box runs its own modal loop on whichever thread shows it.
void Win32AppHandle::show_message(const shell::MessageDialog& dialog) const {
  run_message_dialog(dialog);
}

// The folder dialog belongs to the window, so it runs on the window's thread: a worker hands it
// over and waits for the answer.
std::optional<std::string> Win32AppHandle::choose_folder(const std::string& title) const {
  auto run = [this, title] { return run_folder_dialog(title, owner_ ? owner_() : nullptr); };
  if (queue_.on_window_thread()) return run();
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  auto future = answer->get_future();
  queue_.post([answer, run] { answer->set_value(run()); });
  return future.get();
}

}  // namespace pallund::win32
