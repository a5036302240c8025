/*
 * Builds the isolated state that the WebView2 loader tests run in: a temporary folder, environment
 * variables set for a scope, and registry keys under a test-only key. Each of these is removed or
 * restored by its destructor. Folder and key names come from unique_name, which joins the process
 * id with a counter, so two fixtures in one program get different names. The constructors first
 * clear whatever a crashed earlier run with the same name left behind. LoaderTest points a
 * RuntimeSearch only at that state, and start hands the search to start_environment with a handler
 * that keeps the environment.
 */
#include "webview2_test_support.hpp"

#include <atomic>

namespace pallund::win32::testing {
namespace {

// Shared by ScratchFolder and Registrations, and atomic so fixtures built on different threads
// still get distinct numbers: process 4120 yields 4120-1, then 4120-2.
std::atomic<int> counter{0};

std::wstring unique_name() {
  return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

// Reads the variable in two calls. The first call, with no buffer, returns the size including the
// terminating null, so 0 is taken as unset. The second call returns the length without the null,
// and the resize drops it: for "ab" the size is 3 and the length is 2.
std::optional<std::wstring> variable(const std::wstring& name) {
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  value.resize(length);
  return value;
}

}  // namespace

// Works depth first, deleting files and recursing into subfolders before RemoveDirectoryW, which
// removes only an empty folder. No failure is reported, so a file that is still held keeps its
// folder in place. A path that does not exist makes FindFirstFileW fail, and the final removal
// does nothing.
void remove_tree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  HANDLE found = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (found != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Every folder lists itself and its parent, and recursing into either would climb out of the
      // tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(found, &entry));
    FindClose(found);
  }
  RemoveDirectoryW(path.c_str());
}

namespace {

// CreateDirectoryW makes one level at a time, so each ancestor is created from left to right. The
// search starts at index 3 to skip the separator after a drive letter: for C:\Temp\a it creates
// C:\Temp, then C:\Temp\a. Folders that already exist just make the call fail, which is ignored.
void make_folders(const std::wstring& path) {
  for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos;
       at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
}

constexpr wchar_t kTestKey[] = L"PallundWebView2Test";

}  // namespace

// With no module, GetModuleFileNameW gives the running executable's path, and the file name after
// the last backslash is cut off.
std::wstring program_folder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

ScratchFolder::ScratchFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
  // GetTempPathW's result ends with a backslash, so the name is appended directly.
  path_ = std::wstring(temp, length) + L"pallund-webview2-" + unique_name();
  remove_tree(path_);  // left by an earlier test program of the same process id that crashed
  make_folders(path_);
}

// A library the loader loaded stays mapped, which may keep its file; the script removes the rest.
ScratchFolder::~ScratchFolder() {
  remove_tree(path_);
}

// old_ is initialised from name_, so name_ must stay declared first, and the old value is read
// before anything is set. An empty value passes nullptr, which deletes the variable.
ScopedVariable::ScopedVariable(const wchar_t* name, std::optional<std::wstring> value)
    : name_(name), old_(variable(name_)) {
  SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
}

ScopedVariable::~ScopedVariable() {
  // Puts the earlier value back, or deletes the variable if it had been unset.
  SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

// update_key_ and policy_key_ are built from own_, so own_ must stay declared before them.
Registrations::Registrations()
    : own_(unique_name()),
      update_key_(std::wstring(kTestKey) + L"\\" + own_ + L"\\EdgeUpdate"),
      policy_key_(std::wstring(kTestKey) + L"\\" + own_ + L"\\Policies") {
  clear();
}

Registrations::~Registrations() {
  clear();
}

// Wine reuses process ids: what a test program that crashed left under the same name goes first.
void Registrations::clear() {
  // HKLM is cleared in both the 32-bit and the 64-bit view because set can write to either one;
  // HKCU is cleared with no view flag.
  const struct {
    HKEY hive;
    const wchar_t* software;
    REGSAM view;
  } places[] = {{HKEY_LOCAL_MACHINE, L"SOFTWARE\\", KEY_WOW64_32KEY},
                {HKEY_LOCAL_MACHINE, L"SOFTWARE\\", KEY_WOW64_64KEY},
                {HKEY_CURRENT_USER, L"Software\\", 0}};
  for (const auto& place : places) {
    HKEY parent = nullptr;
    const std::wstring key = std::wstring(place.software) + kTestKey;
    if (RegOpenKeyExW(place.hive, key.c_str(), 0, KEY_ALL_ACCESS | place.view, &parent) ==
        ERROR_SUCCESS) {
      // Deletes only this object's subkey, so other fixtures' keys and the test key itself stay.
      RegDeleteTreeW(parent, own_.c_str());
      RegCloseKey(parent);
    }
  }
}

// Puts Software in front of the key for HKCU and SOFTWARE for other hives, and creates any missing
// parents. ASSERT_EQ in a void function returns early on failure, so nothing is written through an
// unopened key.
void Registrations::set(HKEY hive, REGSAM view, const std::wstring& key, const std::wstring& name,
                        const std::wstring& value) {
  const std::wstring full =
      std::wstring(hive == HKEY_CURRENT_USER ? L"Software\\" : L"SOFTWARE\\") + key;
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExW(hive, full.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                            &opened, nullptr),
            ERROR_SUCCESS);
  // REG_SZ sizes are in bytes and include the terminating null: 120.0.2210.91 has 13 characters
  // and takes 28 bytes.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(RegSetValueExW(opened, name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(value.c_str()), bytes),
            ERROR_SUCCESS);
  RegCloseKey(opened);
}

void Registrations::add(HKEY hive, REGSAM view, const std::wstring& version, int channel) {
  set(hive, view, update_key_ + L"\\Clients\\" + channel_id(channel), L"pv", version);
}

void Registrations::add_state(HKEY hive, REGSAM view, const std::wstring& folder, int channel) {
  set(hive, view, update_key_ + L"\\ClientState\\" + channel_id(channel), L"EBWebView", folder);
}

void Registrations::add_policy(HKEY hive, const std::wstring& setting, const std::wstring& name,
                               const std::wstring& value) {
  set(hive, 0, policy_key_ + L"\\" + setting, name, value);
}

const std::wstring& channel_id(int channel) {
  // The installed search is built once and reused. channel indexes its channels array directly, so
  // it must be in range.
  static const RuntimeSearch installed = installed_runtime_search();
  return installed.channels[static_cast<std::size_t>(channel)].client_id;
}

void install_runtime(const std::wstring& folder, const std::wstring& library) {
  const std::wstring target = runtime_library(folder);
  // CopyFileW creates no folders, so the folder chain is made first; FALSE lets the copy replace
  // an existing file.
  make_folders(target.substr(0, target.find_last_of(L'\\')));
  ASSERT_TRUE(CopyFileW((program_folder() + L"\\" + library).c_str(), target.c_str(), FALSE))
      << target << ": error " << GetLastError();
}

StandinRecord* standin_record(const std::wstring& folder) {
  // Only looks among modules already loaded, by the path runtime_library gives, so this returns
  // nullptr until the loader has loaded that copy. A missing export also gives nullptr. The cast
  // goes through void (*)() to convert GetProcAddress's result.
  HMODULE module = GetModuleHandleW(runtime_library(folder).c_str());
  if (!module) return nullptr;
  const auto read = reinterpret_cast<StandinRecordFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "standin_webview2_record")));
  return read ? read() : nullptr;
}

StandinRaiseFunction standin_raise(const std::wstring& folder) {
  HMODULE module = GetModuleHandleW(runtime_library(folder).c_str());
  if (!module) return nullptr;
  return reinterpret_cast<StandinRaiseFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "standin_webview2_raise")));
}

// Channel 0 installs below "machine" and "user", the others below "machine-N" and "user-N".
LoaderTest::LoaderTest() {
  // Only this fixture's registry keys and scratch folders go into the search.
  search_.update_key = registrations_.update_key();
  search_.policy_key = registrations_.policy_key();
  search_.app_name = kTestAppName;
  for (int channel = 0; channel < 4; ++channel) {
    const std::wstring suffix = channel == 0 ? L"" : L"-" + std::to_wstring(channel);
    ChannelPlaces& places = search_.channels[static_cast<std::size_t>(channel)];
    places.client_id = channel_id(channel);
    places.machine_folder = scratch_.path() + L"\\machine" + suffix;
    places.user_folder = scratch_.path() + L"\\user" + suffix;
  }
}

LoaderTest::~LoaderTest() {
  // The handler AddRefs the environment it receives, so this releases that one reference.
  if (environment_) environment_->Release();
}

std::wstring LoaderTest::in_scratch(const std::wstring& relative) const {
  return scratch_.path() + L"\\" + relative;
}

Result<RuntimeLocation, WebView2Error> LoaderTest::start(const std::wstring& user_data_folder) {
  // The handler is a member, so completions must arrive while the fixture is still alive.
  return start_environment(search_, user_data_folder, &environment_handler_);
}

}  // namespace pallund::win32::testing
