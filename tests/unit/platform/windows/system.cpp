// The platform contract tests' expectations of Windows, and of Wine where it differs.
#include "platform/system.hpp"

#include <windows.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace pallund::testing::system {
namespace {

// Wraps a Windows error number in system_category, the form the expectations compare against.
std::error_code os(DWORD code) {
  return {static_cast<int>(code), std::system_category()};
}

// The folder name in_folder appends to each base folder.
const char* const kId = "com.pallund.launcher";

// UTF-8 to UTF-16; the three-byte form of a lone surrogate gives that surrogate (WTF-8), so a
// test can hand the system a text that is not valid Unicode.
std::wstring widen(std::string_view text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte decides the continuation count: below 0x80 none, below 0xE0 one, below 0xF0
    // two, otherwise three; "lead & (0x3F >> extra)" keeps its payload bits.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    // Continuation bytes are not checked, and a sequence cut short at the end uses only the bytes
    // present. Example: ED A0 80 gives 0xD, then 0x360, then 0xD800, kept as a lone surrogate.
    for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < text.size(); ++k) {
      point =
          (point << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    // Code points above 0xFFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    if (point >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(point);
    }
  }
  return out;
}

// The first WideCharToMultiByte call only measures the output and the second fills it; empty input
// returns early because the measuring call gives 0 for no characters.
std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::string env_text(const wchar_t* name) {
  wchar_t value[32768];
  // A missing variable gives length 0 and so an empty string, the same as an empty value.
  const DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return narrow(std::wstring_view(value, length));
}

// Wine is recognised by the wine_get_version export in its ntdll; Windows' own ntdll has no such
// export.
bool under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The version the registry records for the running system (what Wine reports, and what a Wine
// prefix is told to report).
platform::OsVersion registry_version() {
  HKEY key = nullptr;
  // Stays all zeros if the key cannot be opened; each value below is read on its own, so a missing
  // one leaves its field at 0.
  platform::OsVersion version{0, 0, 0, 0};
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return version;
  }
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegQueryValueExW(key, L"CurrentMajorVersionNumber", nullptr, nullptr,
                       reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS) {
    version.major = number;
  }
  size = sizeof number;
  if (RegQueryValueExW(key, L"CurrentMinorVersionNumber", nullptr, nullptr,
                       reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS) {
    version.minor = number;
  }
  wchar_t build[32] = {};
  // One wchar_t short of the buffer, so the zero-filled last element always ends the string
  // wcstoul parses as decimal.
  size = sizeof build - sizeof(wchar_t);
  if (RegQueryValueExW(key, L"CurrentBuildNumber", nullptr, nullptr, reinterpret_cast<BYTE*>(build),
                       &size) == ERROR_SUCCESS) {
    version.build = static_cast<std::uint32_t>(std::wcstoul(build, nullptr, 10));
  }
  RegCloseKey(key);
  return version;
}

// The system's own message for the code, as FormatMessageW words it here.
std::string system_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // If FormatMessageW fails the buffer stays null and length is 0, so the result is just " (os
  // error N)".
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return narrow(text) + " (os error " + std::to_string(code) + ")";
}

// The English wording of a real Windows; Wine words its messages its own way.
std::vector<ErrorText> english_texts() {
  // Empty under Wine or a non-English interface language, so the exact-text checks run only on an
  // English Windows.
  if (under_wine() || PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_ENGLISH) return {};
  return {{os(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified. (os error 2)"},
          {os(ERROR_ACCESS_DENIED), "Access is denied. (os error 5)"},
          {os(ERROR_FILE_EXISTS), "The file exists. (os error 80)"}};
}

std::string in_folder(const std::string& folder) {
  return folder + "\\" + kId;
}

}  // namespace

// Built once on the first call; the Wine check, registry version and environment folders are read
// at that moment and kept for the rest of the run.
const Expectations& expected() {
  static const Expectations windows_expectations{
      .os = "windows",
      .separator = "\\",
      .update_target = "windows-x86_64",
      .install_fallback = "C:\\Pallund",
      .missing_file = os(ERROR_FILE_NOT_FOUND),
      .missing_folder = os(ERROR_PATH_NOT_FOUND),
      .name_taken = os(ERROR_FILE_EXISTS),
      .start_missing = os(ERROR_FILE_NOT_FOUND),
      .start_not_program = os(ERROR_BAD_EXE_FORMAT),
      .start_bad_folder = os(ERROR_DIRECTORY),
      .installer_args = {"/P"},
      .access_denied = {os(ERROR_ACCESS_DENIED)},
      .not_access_denied = {os(ERROR_FILE_NOT_FOUND), os(ERROR_FILE_EXISTS),
                            os(ERROR_SHARING_VIOLATION), os(ERROR_WRITE_PROTECT)},
      .error_texts = english_texts(),
      .path_cases =
          {
              {"C:\\Pallund", "C:/Pallund/", true},
              {"C:\\Pallund", "c:\\Pallund", true},
              {"C:\\Pallund", "C:\\\\.\\Pallund", true},
              {"C:\\Pallund", "C:\\pallund", false},
              {"C:\\Pallund", "C:\\x\\..\\Pallund", false},
              {"C:Pallund", "C:\\Pallund", false},
              {"\\Pallund", "C:\\Pallund", false},
              {"\\\\srv\\share\\P", "//srv/share/P/", true},
              {"\\\\?\\C:\\P", "C:\\P", false},
              {"\\\\?\\C:\\a\\.\\b", "\\\\?\\C:\\a\\b", false},
              {"\\\\?\\C:\\a/b", "\\\\?\\C:\\a\\b", false},
              {"games\\P", ".\\games\\P", false},
          },
      // The folders come from the known-folder settings, not from variables the tests could
      // set; the profile's variables name the same folders.
      .name_cases = {{"a.txt", "a.txt", true},
                     {"A.txt", "a.txt", true},
                     {"\xC3\x89.txt", "\xC3\xA9.txt", true},  // É and é
                     {"\xC3\x9F.txt", "ss.txt", false},       // ß is not "ss"
                     {"a.txt", "a.txt.", true},
                     {"a.txt", "a.txt . .", true},
                     {"a.txt", "a.txt_", false}},
      .resolver_cases = {{{},
                          in_folder(env_text(L"APPDATA")),
                          in_folder(env_text(L"LOCALAPPDATA")),
                          "C:\\Pallund"}},
      // An unpaired surrogate (in its three-byte form) is not valid Unicode.
      .non_utf8_env_value = std::string("C:\\p\xED\xA0\x80"),
      .refused_stack = std::make_pair(std::size_t{1} << 40, system_text(ERROR_INVALID_PARAMETER)),
      .os_version = registry_version(),
      .utf8_scope_unneeded =
          "the C runtime (msvcrt) has no UTF-8 locale; the archive reader's names "
          "come through Windows' own code page conversions",
      .folder_read_only_unkept =
          under_wine() ? std::optional<std::string>("Wine keeps no read-only mark on folders")
                       : std::nullopt,
      .rename_replaces_empty_folder = false,
  };
  return windows_expectations;
}

std::optional<std::string> links_unavailable() {
  // Returning no reason means the link tests run.
  if (under_wine()) return "Wine makes no symbolic links or junctions that Windows programs see";
  return std::nullopt;
}

void make_link(const fs::path& target, const fs::path& link) {
  // Lets a link be made without administrator rights where the system allows it; a folder target
  // also needs the directory flag. Failure is ignored.
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (fs::is_directory(target)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  CreateSymbolicLinkW(link.c_str(), target.c_str(), flags);
}

void age_entry(const fs::path& path) {
  // OPEN_REPARSE_POINT changes the link's own time rather than its target's; BACKUP_SEMANTICS is
  // needed to open a folder.
  HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  // Low part 0, high part 1: 2^32 ticks of 100 ns after the start of 1601; only the last-write
  // time is set.
  const FILETIME long_ago{0, 1};
  SetFileTime(handle, nullptr, nullptr, &long_ago);
  CloseHandle(handle);
}

void mark_read_only(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Adds the read-only mark to the existing attributes; an unreadable path is left as it is.
    SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
  }
}

void give_other_attributes(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  }
}

unsigned long attributes(const fs::path& path) {
  // Gives INVALID_FILE_ATTRIBUTES when the path cannot be read.
  return GetFileAttributesW(path.c_str());
}

std::optional<std::string> unprivileged_unavailable() {
  // Every path returns a reason, so the unprivileged tests are always skipped here.
  if (under_wine()) return "Wine runs every program as one user and keeps no access rights";
  return "the test machine has no second account without rights to the test's files";
}

void hand_over(const fs::path&) {}

void deny_writes(const fs::path&) {}

// Windows files have owners too, but the contract's rows say the launcher does not check them.
bool give_to_other_user(const fs::path&) {
  // Returning false makes the temporary-file test leave that entry young, so it stays.
  return false;
}

std::optional<std::string> run_unprivileged(const std::function<std::string()>&) {
  return std::nullopt;
}

std::optional<std::string> run_where_writes_fail(const std::function<std::string()>&) {
  return std::nullopt;
}

void set_env(const char* name, const std::string& value) {
  // Both copies are set: the C runtime's, which getenv reads, and the process one, which Windows
  // functions read.
  _wputenv_s(widen(name).c_str(), widen(value).c_str());
  SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str());
}

// The C runtime's copy of the environment and the system's one both.
ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  const std::wstring wide_name = widen(name);
  wchar_t old[32768];
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), old, 32768);
  // The previous value is kept unless the variable was missing, so the destructor knows whether to
  // restore or remove it.
  if (length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
    previous_ = narrow(std::wstring_view(old, length));
  }
  // An empty value removes the variable; Windows has no empty variables.
  _wputenv_s(wide_name.c_str(), value ? widen(*value).c_str() : L"");
  if (value) SetEnvironmentVariableW(wide_name.c_str(), widen(*value).c_str());
}

// Restores the old value in both copies, or removes the variable: an empty value for the C
// runtime, nullptr for SetEnvironmentVariableW.
ScopedEnv::~ScopedEnv() {
  const std::wstring wide_name = widen(name_);
  _wputenv_s(wide_name.c_str(), previous_ ? widen(*previous_).c_str() : L"");
  SetEnvironmentVariableW(wide_name.c_str(), previous_ ? widen(*previous_).c_str() : nullptr);
}

ScopedTempFolder::ScopedTempFolder(const fs::path& folder) {
  // GetTempPathW reads TMP, then TEMP.
  env_.push_back(std::make_unique<ScopedEnv>("TMP", narrow(folder.native())));
  env_.push_back(std::make_unique<ScopedEnv>("TEMP", narrow(folder.native())));
}

// The recorder looks for "go" and writes "record.txt" in its own folder, so both paths sit beside
// the copy.
RecordingProgram make_recording_program(const fs::path& folder, bool executable) {
  // Without ".exe" the name is no program to CreateProcessW's search; the shell is told it is one.
  RecordingProgram program{folder / (executable ? "recorder.exe" : "recorder.package"),
                           folder / "go", folder / "record.txt"};
  // Overwriting lets the same folder be prepared more than once.
  fs::copy_file(PALLUND_RECORDER_PATH, program.program, fs::copy_options::overwrite_existing);
  return program;
}

void wait_for_exit(long process_id) {
  // Returns at once if the process can't be opened; otherwise waits for it at most 10 seconds.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process_id));
  if (process == nullptr) return;
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

// GetThreadDescription is not in every SDK's headers (Windows 10 1607 and later).
std::string current_thread_name() {
  using Describe = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  // Looked up at run time; a missing function or a failed call gives an empty name, and the
  // description is freed with LocalFree.
  FARPROC found = kernel ? GetProcAddress(kernel, "GetThreadDescription") : nullptr;
  auto describe = reinterpret_cast<Describe>(reinterpret_cast<void*>(found));
  PWSTR name = nullptr;
  if (describe == nullptr || FAILED(describe(GetCurrentThread(), &name))) return {};
  std::string text = narrow(name != nullptr ? name : L"");
  LocalFree(name);
  return text;
}

std::size_t current_thread_stack_size() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  // The distance between the low and high limits the system reports for the current thread's
  // stack.
  return static_cast<std::size_t>(high - low);
}

}  // namespace pallund::testing::system
